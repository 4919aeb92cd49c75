#include "data/TDA3Myyntirivilog.h"

#include "data/DO3Myynrivilog.h"

TDA3Myyntirivilog::TDA3Myyntirivilog(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Myyntirivilog::TDA3Myyntirivilog(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Myyntirivilog::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MYYNRIVIID;AIKALEIMA");
    SetKeyField("");
    SetTableName("MYYNTIRIVILOG");
    SetCaption("Myyntirivi lokirivi");
}

std::unique_ptr<DA3QuorvObj> TDA3Myyntirivilog::CreateObject() {
    return CreateRecord<DO3Myynrivilog>();
}
