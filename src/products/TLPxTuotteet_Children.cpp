// The product list's windows of the current product: its suppliers, extra texts and materials.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "common/Ckvl3virhe.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Tuotteet.h"
#include "platform/legacydb/TTable.h"
#include "products/TLPxTuotteet.h"
#include "products/TTuottext.h"
#include "products/TTuottoim.h"
#include "products/TUIL3Materiaali.h"

namespace tlpxtuotteetchildren {

constexpr int kDatabaseOpenError = 13;

// Gives the class name of the error actually thrown, without its namespace: vcl::EDatabaseError
// becomes EDatabaseError. If demangling fails the raw name is returned.
std::string ChildErrorClassName(const std::exception& error) {
    int status = 0;
    const char* mangled = typeid(error).name();
    // The demangled text is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    if (const auto colon = text.rfind("::"); colon != std::string::npos) text.erase(0, colon + 2);
    return text;
}

// Creates the window once, opens it and gives it the product; a window that fails to
// open is reported under its title and freed.
template <class Window>
void OpenProductChild(TLPxTuotteet& list, QPointer<Window>& window, std::unique_ptr<COB1Tuotteet> product,
                      const char* title) {
    // An existing window is only brought up again and the product passed in is dropped;
    // ProductChildrenFollow has kept the window on the current row.
    if (window) {
        window->Show();
        return;
    }
    // Declared outside the try so the handlers can free a half-opened window. If creation itself
    // throws it is still null, and deleting null does nothing.
    Window* created = nullptr;
    try {
        created = ui::CreateForm<Window>(&list, list.DatabaseModule);
        window = created;
        // The list is opened before it gets its product, and shown only when both steps have
        // succeeded.
        created->OpenList();
        created->SetProduct(std::move(product));
        created->Show();
    } catch (const vcl::EDatabaseError& error) {
        // Cleared before the delete, so the next menu click builds a new window. Database errors
        // are caught ahead of the general handler to be reported with code 13 and the window's
        // title.
        window = nullptr;
        delete created;
        ShowError(kDatabaseOpenError, std::string(title) + "\n" + error.what());
    } catch (const std::exception& error) {
        window = nullptr;
        delete created;
        ShowError(0, ChildErrorClassName(error) + " " + error.what());
    }
}

template <class Window>
void DropChild(QPointer<Window>& window) {
    if (Window* open = window.data()) {
        // The pointer is emptied at once but the window is freed later from the event loop,
        // because it may still be running its own closing code. A click in between creates a fresh
        // window instead of showing the dying one.
        window = nullptr;
        open->deleteLater();
    }
}

}  // namespace tlpxtuotteetchildren

void TLPxTuotteet::BuildProductChildMenus() {
    MenuNTuottoim = MenuN->Add("&Tuotteen toimittajat");
    MenuNTuottext = MenuN->Add("T&uotteen lisätekstit");
    MenuNTuottoim->OnClick = [this](QObject*) { MenuNTuottoimClick(); };
    MenuNTuottext->OnClick = [this](QObject*) { MenuNTuottextClick(); };
    MenuNSarjano = MenuN->Add("&Sarjanumero kommenttiriviltä");
    MenuNSarjano->OnClick = [this](QObject*) { MenuNSarjanoClick(); };
    MenuNTuotemate = MenuN->Add("Materiaalit");
    MenuNTuotemate->OnClick = [this](QObject*) { MenuNTuotemateClick(); };
    // Each move of the current product row passes through here, so the open windows keep up with
    // the list.
    TableTuotteet->AfterScroll = [this](vcl::TDataSet*) { ProductChildrenFollow(); };
}

void TLPxTuotteet::MenuNTuottoimClick() {
    std::unique_ptr<COB1Tuotteet> product = GetSelectedProduct();
    if (!product) return;
    tlpxtuotteetchildren::OpenProductChild(*this, SuppliersWindow, std::move(product),
                                           "Tuotteen toimittajat");
}

void TLPxTuotteet::MenuNTuottextClick() {
    std::unique_ptr<COB1Tuotteet> product = GetSelectedProduct();
    if (!product) return;
    tlpxtuotteetchildren::OpenProductChild(*this, TextsWindow, std::move(product), "Tuotteen lisätekstit");
}

void TLPxTuotteet::MenuNSarjanoClick() {
    std::unique_ptr<COB1Tuotteet> product = GetSelectedProduct();
    if (!product) return;
    std::string serial;
    {
        // The block ends the prompt's life before the report window opens; serial is declared
        // outside because it must survive it.
        std::unique_ptr<TKVL4Search> prompt(ui::CreateForm<TKVL4Search>(
            this, uint8_t(1), serial, 79, "Anna sarjanumero", "Haetaan sarjanumero kommentiriveiltä"));
        if (prompt->ShowModal() != ui::mrOk || serial.empty()) return;
    }
    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductSerialReport, this, serial, *product);
}

void TLPxTuotteet::MenuNTuotemateClick() {
    std::unique_ptr<COB1Tuotteet> product = GetSelectedProduct();
    if (!product) return;
    // OnChildClosed does not drop this window, so after a close it is found here and shown again.
    if (MaterialsWindow) {
        MaterialsWindow->Show();
        return;
    }
    TUIL3Tuotemate* created = nullptr;
    try {
        created = ui::CreateForm<TUIL3Tuotemate>(this);
        MaterialsWindow = created;
        created->OpenList();
        // Passes a plain pointer and keeps ownership, unlike the suppliers and texts windows,
        // which take the product over.
        created->SetProduct(product.get());
        created->Show();
    } catch (const std::exception& error) {
        MaterialsWindow = nullptr;
        delete created;
        // An exception with an empty text ends the opening silently; the window is freed either
        // way.
        if (*error.what() != '\0')
            ShowError(0, tlpxtuotteetchildren::ChildErrorClassName(error) + " " + error.what());
    }
}

void TLPxTuotteet::ProductChildrenFollow() {
    // Saves reading a product on each scroll step when no window is open.
    if (!SuppliersWindow && !TextsWindow && !MaterialsWindow) return;
    if (MaterialsWindow) {
        // Null comes back while the groups grid is active or the group is empty; the window then
        // keeps the product it had. Each window gets a reading of its own, since two of them take
        // ownership.
        if (auto product = GetSelectedProduct()) MaterialsWindow->SetProduct(product.get());
    }
    if (SuppliersWindow) {
        if (auto product = GetSelectedProduct()) SuppliersWindow->SetProduct(std::move(product));
    }
    if (TextsWindow) {
        if (auto product = GetSelectedProduct()) TextsWindow->SetProduct(std::move(product));
    }
}

void TLPxTuotteet::OnChildClosed(ui::TMessage& message) {
    // The message names the closed window by its id, and an id that matches neither test changes
    // nothing.
    if (message.WParam == TTuottoimView::kWindowId) tlpxtuotteetchildren::DropChild(SuppliersWindow);
    if (message.WParam == TTuottextView::kWindowId) tlpxtuotteetchildren::DropChild(TextsWindow);
}

void TLPxTuotteet::DropProductChildren() {
    // Deleted at once, not later, because the list itself is going. A QPointer is null if its
    // window is already gone, so the delete is then a no-op.
    delete SuppliersWindow.data();
    delete TextsWindow.data();
    delete MaterialsWindow.data();
}
