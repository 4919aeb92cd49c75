/*
 * Composes the text of a numbered message box and shows it through the current prompter, handing
 * back the pressed button as a dialog id. Each public function picks its own table, icon, caption
 * and button list, BoxText turns the code and the caller's extra text into one string, and Show
 * fills in the ui::Message. Codes are numbered separately in each table: code 1 is a wrong
 * password among the errors, but asks about ending the program among the questions. The tables are
 * constant and nothing is remembered between calls.
 */
#include "common/Ckvl3virhe.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Prompter.h"

// Show casts the prompter's button straight to int, and callers compare that number with the ID
// constants. If the two sets of values drift apart, the build stops here instead of a Yes arriving
// as some other answer.
static_assert(IDOK == static_cast<int>(ui::Button::Ok) && IDCANCEL == static_cast<int>(ui::Button::Cancel) &&
              IDYES == static_cast<int>(ui::Button::Yes) && IDNO == static_cast<int>(ui::Button::No));

namespace {

// How a code's box text is made from its fixed text T (or T1 and T2) and the extra text X.
enum class Compose {
    Fixed,           // T; X is ignored
    ExtraFirst,      // X + T
    ExtraLast,       // T + X
    Around,          // T1 + X + T2
    TwoTexts,        // T1 + T2
    LineIfExtra,     // T, then "\n" + X when X is not empty
    InvoiceIfExtra,  // T, then "\n" + "Lasku " + X when X is not empty
};

// Line breaks and joining blanks belong to the row's texts, as BoxText adds none except in the two
// IfExtra kinds. Text must not be null, because a std::string is built from it.
struct MessageRow {
    // Looked up by value, not by position, so gaps are allowed. Keep it unique within a table: the
    // search stops at the first match, and a second row with the same code would never be shown.
    int Code;
    Compose How;
    const char* Text;
    // Read only for Around and TwoTexts. The default is an empty string rather than a null
    // pointer, so a row that leaves it out can still be composed.
    const char* Text2 = "";
};

using enum Compose;

// Codes 16, 17 and 62 have no text: they show the extra text like any unknown code.
constexpr MessageRow kErrors[] = {
    {1, Fixed, "Väärä salasana !!!"},
    {2, Fixed, "Väärä käyttäjätunnus !!!"},
    {3, Fixed, "Viivakoodia ei löydy !!!"},
    {4, Fixed, "Valuuttaa EUR ei löydy !!!"},
    {5, Fixed, "Kaikkia pakollisia kenttiä ei ole täytetty !!!"},
    {6, Fixed, "Salasanat eivät täsmää !!!"},
    {7, LineIfExtra, "Tiedot ovat jo olemassa !!!"},
    {8, Fixed, "Aakkostekijä on jo olemassa !!!"},
    {9, ExtraFirst, "\nAsiakasnumero on jo olemassa !!!"},
    {10, Fixed, "Haetavaa tietoa ei löydy !!!"},
    {11, Fixed, "Katevirhe !!!"},
    {12, Fixed, "Tarkista pankkiviite !!!"},
    {13, ExtraFirst, "\nTietokantaa ei voi avata !!!"},
    {14, ExtraFirst, " tietokantaa ei voi siirtää !!!"},
    {15, ExtraLast, " Asiakasta ei löydy ?\n"},
    {18, Fixed, "Konfigurointi puuttuu !!!"},
    {19, ExtraLast, "Tuotetta ei löydy ?\n"},
    {20, Fixed, "Alvkoodit puuttuvat !!!"},
    {21, Fixed, "Asetustiedot eivät taltioituneet !!!\nYritä uudestaan"},
    {22, Fixed, "Tilaustietoja ei löydy !!!"},
    {23, Fixed, "Toiminta ei ole mahdollinen !!!"},
    {24, Fixed, "Sulje ensin kaikki ikkunat !!!"},
    {25, Fixed, "Sulje ensin avoin myyntitilaus !!!"},
    {26, Fixed, "Laskua ei löydy !!!"},
    {27, ExtraLast, "Pankkiviitettä ei löydy !!!\n"},
    {28, Fixed, "Valitse ensin tyhjä tuoterivi !!!"},
    {29, Fixed, "Ohjelma käynnistettävä uudelleen !!!"},
    {30, Fixed, "Vientien erotus oltava nolla !!!"},
    {31, Fixed, "Avoimeksi jäävä summa ei voi olla negatiivinen !!!"},
    {32, Fixed, "Laskulla on jo vienti !!!"},
    {33, ExtraLast, "Myyjää ei löydy ?\n"},
    {34, ExtraLast, "Käyttäjää ei löydy ?\n"},
    {35, ExtraLast, "Kausilaskutuksessa tapahtui virhe !!!\n"},
    {36, ExtraFirst, "Laskut eivät ole samalle asiakkaalle !!!"},
    {37, ExtraLast, "Laskujen yhdistämisessä tapahtui virhe !!!\n"},
    {38, Fixed, "Sähköpostiosoite puuttuu !!!"},
    {39, ExtraLast, "Maksuehtoa ei löydy ?\n"},
    {40, ExtraLast, "Toimitusehtoa ei löydy ?\n"},
    {41, ExtraLast, "Toimitustapaa ei löydy ?\n"},
    {42, Fixed, "Maksuehto puuttuu !!!"},
    {43, ExtraLast, "Varastoryhmää ei löydy ?\n"},
    {44, ExtraLast, "Suoritus ei ole reskontravaluutassa !!!\n"},
    {45, Fixed, "Varasto on ensin päivitettävä !!!"},
    {46, ExtraFirst, "\nToimittajanumero on jo olemassa !!!"},
    {47, Fixed, "Laskupäivä puuttuu !!!"},
    {48, Fixed, "Kirjautuminen ei onnistunut !!!"},
    {49, ExtraFirst, " ei löydy !!!"},
    {50, Fixed, "Laskun eräpäivä puuttuu !!!"},
    {51, Fixed, "Asiakkaalla ei ole nimeä !!!"},
    {52, Fixed, "Virhe luettaessa asetustietoja !!!"},
    {53, Fixed, "Maksuja voi suorittaa vain\nyhdeltä pankkitililtä kerrallaan !!!"},
    {54, ExtraLast, "Toimittajaa ei löydy ?\n"},
    {55, Fixed, "Tiedot voi muodostaa vain\nyhdestä valuutasta kerrallaan !!!"},
    {56, InvoiceIfExtra, "Tiedot voi muodostaa vain\nkotimaan aineistosta !!!"},
    {57, Fixed, "Siirtotiedosto muodostettava ennen tulostusta !!!"},
    {58, InvoiceIfExtra, "Lasku siirretty jo toisella siirtotiedostolla !!!"},
    {59, Fixed, "Annettu pyöristystieto ei ole hyväksyttävä !!!"},
    {60, ExtraLast, "Tuntematon pankkiviivakoodi versio "},
    {61, Fixed, "Avoimeksi jäävä summa ei voi olla positiivinen !!!"},
};

// Code 1 is the row that kWarningDelete in the header stands for, so the two must be changed
// together.
constexpr MessageRow kWarnings[] = {
    {1, ExtraFirst, " ollaan poistamassa\nOletko varma ?"},
    {2, Fixed, "Poistetaan varastoryhmä ja\nkaikki sen tuotteet.\nOletko varma ?"},
    {3, Fixed, "Poistetaan tuote.\nOletko varma ?"},
    {4, Fixed, "Muutokset taltioimatta, taltioidaanko ?"},
    {5, ExtraFirst, "\nVarastosaldon päivitys ei onnistunut.\nYritetäänkö uudestaan ?"},
    {6, Fixed, "Oletko varma laskupäivästä ?"},
};

// Code 1 has the same text as code 4 of kWarnings; the difference is that this table's box also
// offers Cancel. Moving a row between the two tables changes the answers its callers must handle.
constexpr MessageRow kWarningsYesNoCancel[] = {
    {1, Fixed, "Muutokset taltioimatta, taltioidaanko ?"},
    {2, ExtraFirst, "\nAsiakkaalla on jo hinta tuotteelle.\nKorvataanko hinta ?"},
};

// Amounts, days and names inside these texts must come from the caller already formatted, since
// only strings are joined. Code 26 takes none: its 0.00 is part of the fixed text.
constexpr MessageRow kQuestions[] = {
    {1, Fixed, "Lopetetaanko ohjelma ?"},
    {2, Fixed, "Taltioidaan myyntitilaus ?"},
    {3, Fixed, "Työ valmistunut ?"},
    {4, Around, "Loput ", " jälkitoimitukseen ?"},
    {5, Fixed, "Tulostetaan lähete ?"},
    {6, Fixed, "Tulostetaan lasku ?"},
    {7, Fixed, "Tulostetaan käteislasku ?"},
    {8, Fixed, "Tulostetaan tilausvahvistus ?"},
    {9, Fixed, "Tulostetaan työmääräin ?"},
    {10, Fixed, "Tulostetaan rahtikirja?"},
    {11, Fixed, "Tulostetaan kollitarrat ?"},
    {12, Fixed, "Tulostetaan pakettikortti ?"},
    {13, Fixed, "Peruutetaanko tilaus ?"},
    {14, Fixed, "Poistetaanko tuoterivi alkuperäisestä tilauksesta ?"},
    {15, ExtraLast, "Kansio puuttuu. Perustetkaanko kansio ?\n"},
    {16, Around, "Asiakas suorittanut\n", "\nliian vähän\nHyväksytäänkö kassa-alennus ?"},
    {17, Around, "Lasku jää avoimeksi summalle\n", "\nJää avoikmeksi ?"},
    {18, Around, "Muodostetaanko korkolasku summalle\n", "\nHyväksytäänkö ?"},
    {19, Around, "Asiakas ottanut kassa-alennuksen\n", " pv liian myöhään\nHyväksytäänkö ?"},
    {20, Around, "Asiakas ottanut kassa-alennusta\n", " liikaa\nHyväksytäänkö ?"},
    {21, Fixed, "Tulostetaanko tilauslista ?"},
    {22, Fixed, "Tulostetaanko saapumislista ?"},
    {23, Fixed, "Päivitetäänkö varastoarvo ?"},
    {24, Fixed, "Käytetäänkö olemassa olevaa\ntarraluetteloa ?"},
    {25, Around, "Lasku jää avoimeksi summalle\n", "\nOtetaanko kassa-alennuksena ?"},
    {26, TwoTexts, "Onko maksettu summa\n", "todella 0.00 ?"},
    {27, Fixed, "Taltioidaan ostotilaus ?"},
    {28, Fixed, "Tulostetaan ostotilaus ?"},
    {29, Fixed, "Päivitetäänkö asiakkaan sopimushinta ?"},
    {30, Fixed, "Palautetaanko hyvitettävät tuotteet varastoon ?"},
    {31, Fixed, "Keskeytetäänkö muunnos ?"},
    {32, Fixed, "Suljetaanko kassamyynti ?"},
    {33, Fixed, "Tyhjennetäänkö myynti ?"},
    {34, Fixed, "Eräpäivät lasketaan manuaalisesti ?"},
    {35, Fixed, "Taltioidaanko laskutukseen ?"},
    {36, Fixed, "Siirretään maksettuihin ?"},
    {37, Fixed, "Siirretään myyntisaataviin ?"},
    {38, Fixed, "Asiakkaan saldo ylittää luottorajan\nHyväksytäänkö tilaus ?"},
    {39, Fixed, "Poistetaanko tilauspääte tiedosto !!!"},
    {40, Fixed, "Taltioidaan tarjous ?"},
    {41, Fixed, "Tulostetaan tarjous ?"},
    {42, Fixed, "Poistetaanko valitut tarjoukset ?"},
    {43, Fixed, "Taltioidaan tarjouspohjaksi ?"},
};

// Code 5 has no text: it shows the extra text.
constexpr MessageRow kInfos[] = {
    {1, Fixed, "Asiakkaan sopimushinta."},
    {2, Fixed, "Tuotetiedot puuttuvat."},
    {3, Fixed, "Tarkista varastosaldo."},
    {4, Fixed, "Ei käyttöoikeuksia."},
    {6, ExtraLast, "Sisäinen laskunumero muuttunut\nUusi numero on "},
    {7, Fixed, "Asiakkaan sopimushinta päivitetty."},
    {8, Fixed, "Ei maksuerotuksia."},
};

// A code without a row (0, negative, past the table or a gap) shows the extra text alone.
std::string BoxText(std::span<const MessageRow> table, int code, const std::string& extra) {
    for (const MessageRow& row : table) {
        if (row.Code != code) continue;
        // A std::string is needed for the joins below, as two const char pointers cannot be added
        // with +.
        const std::string t = row.Text;
        switch (row.How) {
            case Fixed:
                return t;
            // Code 49 with "ABC" gives "ABC ei löydy !!!". With an empty extra text, code 9 starts
            // with its own line break and so shows a blank first line.
            case ExtraFirst:
                return extra + t;
            case ExtraLast:
                return t + extra;
            // Code 4 with "3 kpl" gives "Loput 3 kpl jälkitoimitukseen ?".
            case Around:
                return t + extra + row.Text2;
            case TwoTexts:
                return t + row.Text2;
            case LineIfExtra:
                return extra.empty() ? t : t + "\n" + extra;
            // Code 58 with "1042" puts "Lasku 1042" on a line below the fixed text; without an
            // invoice number the line is left out altogether.
            case InvoiceIfExtra:
                return extra.empty() ? t : t + "\nLasku " + extra;
        }
    }
    // Reached when no row has the code. A new Compose value without its own case above would also
    // end up here and lose the fixed text. If the extra text is empty too, the box text is empty.
    return extra;
}

// The button list must hold at least one button, since front() on an empty vector is undefined.
// Its order matters as well: the first entry becomes the default.
int Show(ui::MessageIcon icon, const char* caption, std::string text, std::vector<ui::Button> buttons) {
    ui::Message message;
    message.Icon = icon;
    message.Caption = caption;
    message.Text = std::move(text);
    // The first button is the default one, as in the platform's message boxes.
    message.DefaultButton = buttons.front();
    // The list is moved away here, so the default button has to be read from it before this line.
    message.Buttons = std::move(buttons);
    return static_cast<int>(ui::CurrentPrompter().ShowMessage(message));
}

}  // namespace

// The result of Show is dropped, as OK is the one button offered.
void ShowError(int code, std::string extra) {
    Show(ui::MessageIcon::Error, kCaptionError, BoxText(kErrors, code, extra), {ui::Button::Ok});
}

// Yes stands first and is therefore the default button, for the delete warning too. Swapping the
// two would change the default but not the returned ids.
int ShowWarning(int code, std::string extra) {
    return Show(ui::MessageIcon::Warning, kCaptionWarning, BoxText(kWarnings, code, extra),
                {ui::Button::Yes, ui::Button::No});
}

// Cancel is a third answer with its own id, so a caller that tests only for IDYES treats No and
// Cancel alike.
int ShowWarningYesNoCancel(int code, std::string extra) {
    return Show(ui::MessageIcon::Warning, kCaptionWarning, BoxText(kWarningsYesNoCancel, code, extra),
                {ui::Button::Yes, ui::Button::No, ui::Button::Cancel});
}

int ShowQuestion(int code, std::string extra) {
    return Show(ui::MessageIcon::Question, kCaptionQuestion, BoxText(kQuestions, code, extra),
                {ui::Button::Yes, ui::Button::No});
}

// Code 5 has no row in kInfos, which makes it the way to show a caller's own text with the
// information icon.
void ShowInfo(int code, std::string extra) {
    Show(ui::MessageIcon::Information, kCaptionInfo, BoxText(kInfos, code, extra), {ui::Button::Ok});
}
