#include "dbengine/sql/ParseTrees.h"

namespace qdb {

void TResultField::SetFieldName(std::string_view name) {
    if (name != SourceFieldName) SourceFieldName = std::string(name);
    if (ResultName.empty() && name != "*") ResultName = std::string(name);
}

}  // namespace qdb
