// The program's handler of exceptions that no caller can take (a failing event inside
// a filter scan, a change notice from a destructor): datasets hand them here from
// InternalHandleException. The window layer installs a handler that shows the message;
// until then the message goes to the standard error stream.
#pragma once

#include <exception>
#include <functional>

namespace vcl {

class TObject;

using TExceptionHandler = std::function<void(TObject* sender, const std::exception& error)>;

// An empty handler restores the default.
void SetApplicationExceptionHandler(TExceptionHandler handler);
// Called inside a catch block: gives the exception being handled to the handler.
// Silent exceptions (EAbort) are dropped, as they carry no message.
void HandleApplicationException(TObject* sender);

}  // namespace vcl
