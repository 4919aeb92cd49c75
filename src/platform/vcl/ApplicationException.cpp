#include "platform/vcl/ApplicationException.h"

#include <cstdio>

#include "platform/vcl/SysUtils.h"

namespace vcl {

namespace {

TExceptionHandler& Handler() {
    static TExceptionHandler handler;
    return handler;
}

}  // namespace

void SetApplicationExceptionHandler(TExceptionHandler handler) {
    Handler() = std::move(handler);
}

void HandleApplicationException(TObject* sender) {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (Handler())
            Handler()(sender, e);
        else
            std::fprintf(stderr, "%s\n", e.what());
    }
}

}  // namespace vcl
