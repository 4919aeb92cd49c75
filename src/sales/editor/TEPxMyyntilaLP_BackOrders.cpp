#include "sales/editor/TEPxMyyntilaLP.h"

void TEPxMyyntilaLP::WireBackOrderCommands() {}
