/*
 * Opens the document output window for an order that SaveOrder has just stored. An exception
 * thrown there becomes an error box, so SaveOrder still goes on to reset or close the editor.
 */
#include <exception>
#include <string>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/AreaWindowKinds.h"
#include "platform/vcl/SysUtils.h"
#include "sales/editor/TEPxMyyntilaLS.h"

void TEPxMyyntilaLS::OutputSavedOrder() {
    // The order is saved by now: a failed output is shown and loses nothing.
    std::string failure;
    try {
        const bool rtfLayout = ElectronicFileFormat == 1 && OutputMode == kMyyntuloElectronic;
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kSalesDocumentOutput, this, rtfLayout, *Order,
                                         OutputKind, OutputMode, 0);
        return;
    } catch (const vcl::Exception& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached only through a catch block, because success returns above.
    ShowError(0, failure);
}
