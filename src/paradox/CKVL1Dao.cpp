/*
 * Holds one record object and one table frame, both made on first use, and passes reads, saves and
 * searches between them; derived classes supply the concrete types through virtual methods.
 */
#include "paradox/CKVL1Dao.h"

#include "paradox/TKVL1Database.h"

CKVL1Dao::CKVL1Dao() = default;

CKVL1Dao::CKVL1Dao(TKVL1AFRTable* frame) : frame_(frame), ownsFrame_(false) {}

CKVL1Dao::~CKVL1Dao() {
    delete object_;
    if (ownsFrame_) delete frame_;
}

// Must be called from a derived constructor, since CreateTableFrame is pure virtual here.
void CKVL1Dao::CreateOn(TKVL1Database* module) {
    ownsFrame_ = true;
    frame_ = CreateTableFrame(module);
}

int CKVL1Dao::Read() {
    Object()->Clear();
    return Table()->EditAndRead(Object());
}

// An update relies on Read having locked the row first.
int CKVL1Dao::Save(bool isNew) {
    return isNew ? Table()->AppendFromObject(Object()) : Table()->UpdateFromObject(Object(), false);
}

DA3QuorvObj* CKVL1Dao::Object() {
    if (object_ == nullptr) object_ = NewObject();
    return object_;
}

TKVL1AFRTable* CKVL1Dao::Table() {
    if (frame_ == nullptr) frame_ = CreateTableFrame(DataModule());
    return frame_;
}

void CKVL1Dao::OpenOn(TKVL1Database* module) {
    Table()->SetSession(module);
    Table()->Open();
}

void CKVL1Dao::FindNearest(const std::string& value) {
    Table()->FindNearestStr(SearchField(), value);
}
