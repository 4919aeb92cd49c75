/*
 * Raises the data-access errors; the formatting form ends in the plain one.
 */
#include "platform/vcl/EDatabaseError.h"

#include "platform/vcl/TComponent.h"

namespace vcl {

void DatabaseError(const std::string& message, const TComponent* component) {
    if (component != nullptr && !component->Name().empty())
        throw EDatabaseError(component->Name() + ": " + message);
    throw EDatabaseError(message);
}

void DatabaseErrorFmt(const std::string& format, const std::vector<std::string>& args,
                      const TComponent* component) {
    // The name is prefixed after formatting, so a % in it is not read as a placeholder.
    DatabaseError(Format(format, args), component);
}

}  // namespace vcl
