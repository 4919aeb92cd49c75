#include "sales/editor/TEPxMyyntilaLP.h"

TEPxMyyntilaLP::TEPxMyyntilaLP(ui::TForm* owner, const std::string& caption, int32_t sourcePhase)
    : TEPxMyyntilaLS(owner, caption, sourcePhase) {
    WireBackOrderCommands();
    WirePaymentBehaviourCommands();
}

TEPxMyyntilaLP::~TEPxMyyntilaLP() = default;
