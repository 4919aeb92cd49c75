// Makes the service of a layer-4 facade.
#pragma once

#include <memory>

class SO4Service;
class TKVL3Table;

class CF4Service {
  public:
    static std::unique_ptr<SO4Service> Create(int kind, TKVL3Table* table);
};
