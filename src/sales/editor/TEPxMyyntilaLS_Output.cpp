#include "sales/editor/TEPxMyyntilaLS.h"

void TEPxMyyntilaLS::OutputSavedOrder() {}
