/*
 * Builds an SO4Service for whatever kind is given, passing kind and table on unchanged.
 */
#include "data/CF4Service.h"

#include "data/SO4Service.h"

std::unique_ptr<SO4Service> CF4Service::Create(int kind, TKVL3Table* table) {
    return std::make_unique<SO4Service>(kind, table);
}
