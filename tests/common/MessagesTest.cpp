/*
 * Checks the numbered message boxes: text, caption, icon, buttons, default button and answer. A
 * recording prompter stands in for the screen, so each call leaves a message that can be compared,
 * and queued answers play the user. One table holds the expected text of the numbered messages,
 * and small helpers turn a table row into a call, a style and a readable name. The remaining tests
 * cover codes without a text, the numeric answers and texts put together from several parts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "platform/ui/RecordingPrompter.h"

using ui::Button;
using ui::MessageIcon;

namespace {

// The values are used as indexes into the arrays in StyleOf and NameOf, so a new or moved entry
// must be placed the same way in both.
enum Fn { Error, Warning, WarningYesNoCancel, Question, Info };

struct BoxStyle {
    const char* caption;
    MessageIcon icon;
    std::vector<Button> buttons;  // display order; the first is the default
};

// The array is static, so the returned reference stays valid after the call. Both kinds of warning
// share caption and icon and differ in the Cancel button.
const BoxStyle& StyleOf(Fn fn) {
    static const BoxStyle styles[] = {
        {"Virhe", MessageIcon::Error, {Button::Ok}},
        {"Varoitus", MessageIcon::Warning, {Button::Yes, Button::No}},
        {"Varoitus", MessageIcon::Warning, {Button::Yes, Button::No, Button::Cancel}},
        {"Kysymys", MessageIcon::Question, {Button::Yes, Button::No}},
        {"Ilmoitus", MessageIcon::Information, {Button::Ok}},
    };
    return styles[fn];
}

const char* NameOf(Fn fn) {
    static const char* names[] = {"ShowError", "ShowWarning", "ShowWarningYesNoCancel", "ShowQuestion",
                                  "ShowInfo"};
    return names[fn];
}

// Returns the function's answer; the OK-only boxes give -1.
int Call(Fn fn, int code, const std::string& extra) {
    // The -1 of the OK-only boxes cannot be mixed up with a real answer, since the answers tested
    // here are 2, 6 and 7.
    switch (fn) {
        case Error:
            ShowError(code, extra);
            return -1;
        case Warning:
            return ShowWarning(code, extra);
        case WarningYesNoCancel:
            return ShowWarningYesNoCancel(code, extra);
        case Question:
            return ShowQuestion(code, extra);
        case Info:
            ShowInfo(code, extra);
            return -1;
    }
    return -1;
}

// The extra text's place in the box is marked by @X@.
constexpr const char* kMark = "@X@";

// One row describes two boxes: withExtra is the text with the mark filled in, and WithEmptyExtra
// works out the text for an empty extra from the same row.
struct Row {
    Fn fn;
    int code;
    std::string withExtra;
    // The line break and extra text appear only when the extra text is not empty.
    bool tailOnlyWithExtra = false;
};

// Every numbered message with its box text for the extra text "@X@".
const std::vector<Row>& AllMessages() {
    // Texts are compared exactly, so blanks, line breaks and spelling count as they stand. A row
    // without the mark also states that the message ignores its extra text. The numbers have gaps,
    // such as errors 16 and 17 and info 5, and those codes are listed in
    // CodesWithoutATextShowTheExtraTextAlone. Giving such a code a text means adding a row here
    // and taking the code out of that list.
    static const std::vector<Row> rows = {
        {Error, 1, "Väärä salasana !!!"},
        {Error, 2, "Väärä käyttäjätunnus !!!"},
        {Error, 3, "Viivakoodia ei löydy !!!"},
        {Error, 4, "Valuuttaa EUR ei löydy !!!"},
        {Error, 5, "Kaikkia pakollisia kenttiä ei ole täytetty !!!"},
        {Error, 6, "Salasanat eivät täsmää !!!"},
        {Error, 7, "Tiedot ovat jo olemassa !!!\n@X@", true},
        {Error, 8, "Aakkostekijä on jo olemassa !!!"},
        {Error, 9, "@X@\nAsiakasnumero on jo olemassa !!!"},
        {Error, 10, "Haetavaa tietoa ei löydy !!!"},
        {Error, 11, "Katevirhe !!!"},
        {Error, 12, "Tarkista pankkiviite !!!"},
        {Error, 13, "@X@\nTietokantaa ei voi avata !!!"},
        {Error, 14, "@X@ tietokantaa ei voi siirtää !!!"},
        {Error, 15, " Asiakasta ei löydy ?\n@X@"},
        {Error, 18, "Konfigurointi puuttuu !!!"},
        {Error, 19, "Tuotetta ei löydy ?\n@X@"},
        {Error, 20, "Alvkoodit puuttuvat !!!"},
        {Error, 21, "Asetustiedot eivät taltioituneet !!!\nYritä uudestaan"},
        {Error, 22, "Tilaustietoja ei löydy !!!"},
        {Error, 23, "Toiminta ei ole mahdollinen !!!"},
        {Error, 24, "Sulje ensin kaikki ikkunat !!!"},
        {Error, 25, "Sulje ensin avoin myyntitilaus !!!"},
        {Error, 26, "Laskua ei löydy !!!"},
        {Error, 27, "Pankkiviitettä ei löydy !!!\n@X@"},
        {Error, 28, "Valitse ensin tyhjä tuoterivi !!!"},
        {Error, 29, "Ohjelma käynnistettävä uudelleen !!!"},
        {Error, 30, "Vientien erotus oltava nolla !!!"},
        {Error, 31, "Avoimeksi jäävä summa ei voi olla negatiivinen !!!"},
        {Error, 32, "Laskulla on jo vienti !!!"},
        {Error, 33, "Myyjää ei löydy ?\n@X@"},
        {Error, 34, "Käyttäjää ei löydy ?\n@X@"},
        {Error, 35, "Kausilaskutuksessa tapahtui virhe !!!\n@X@"},
        {Error, 36, "@X@Laskut eivät ole samalle asiakkaalle !!!"},
        {Error, 37, "Laskujen yhdistämisessä tapahtui virhe !!!\n@X@"},
        {Error, 38, "Sähköpostiosoite puuttuu !!!"},
        {Error, 39, "Maksuehtoa ei löydy ?\n@X@"},
        {Error, 40, "Toimitusehtoa ei löydy ?\n@X@"},
        {Error, 41, "Toimitustapaa ei löydy ?\n@X@"},
        {Error, 42, "Maksuehto puuttuu !!!"},
        {Error, 43, "Varastoryhmää ei löydy ?\n@X@"},
        {Error, 44, "Suoritus ei ole reskontravaluutassa !!!\n@X@"},
        {Error, 45, "Varasto on ensin päivitettävä !!!"},
        {Error, 46, "@X@\nToimittajanumero on jo olemassa !!!"},
        {Error, 47, "Laskupäivä puuttuu !!!"},
        {Error, 48, "Kirjautuminen ei onnistunut !!!"},
        {Error, 49, "@X@ ei löydy !!!"},
        {Error, 50, "Laskun eräpäivä puuttuu !!!"},
        {Error, 51, "Asiakkaalla ei ole nimeä !!!"},
        {Error, 52, "Virhe luettaessa asetustietoja !!!"},
        {Error, 53, "Maksuja voi suorittaa vain\nyhdeltä pankkitililtä kerrallaan !!!"},
        {Error, 54, "Toimittajaa ei löydy ?\n@X@"},
        {Error, 55, "Tiedot voi muodostaa vain\nyhdestä valuutasta kerrallaan !!!"},
        {Error, 56, "Tiedot voi muodostaa vain\nkotimaan aineistosta !!!\nLasku @X@", true},
        {Error, 57, "Siirtotiedosto muodostettava ennen tulostusta !!!"},
        {Error, 58, "Lasku siirretty jo toisella siirtotiedostolla !!!\nLasku @X@", true},
        {Error, 59, "Annettu pyöristystieto ei ole hyväksyttävä !!!"},
        {Error, 60, "Tuntematon pankkiviivakoodi versio @X@"},
        {Error, 61, "Avoimeksi jäävä summa ei voi olla positiivinen !!!"},
        {Warning, 1, "@X@ ollaan poistamassa\nOletko varma ?"},
        {Warning, 2, "Poistetaan varastoryhmä ja\nkaikki sen tuotteet.\nOletko varma ?"},
        {Warning, 3, "Poistetaan tuote.\nOletko varma ?"},
        {Warning, 4, "Muutokset taltioimatta, taltioidaanko ?"},
        {Warning, 5, "@X@\nVarastosaldon päivitys ei onnistunut.\nYritetäänkö uudestaan ?"},
        {Warning, 6, "Oletko varma laskupäivästä ?"},
        {WarningYesNoCancel, 1, "Muutokset taltioimatta, taltioidaanko ?"},
        {WarningYesNoCancel, 2, "@X@\nAsiakkaalla on jo hinta tuotteelle.\nKorvataanko hinta ?"},
        {Question, 1, "Lopetetaanko ohjelma ?"},
        {Question, 2, "Taltioidaan myyntitilaus ?"},
        {Question, 3, "Työ valmistunut ?"},
        {Question, 4, "Loput @X@ jälkitoimitukseen ?"},
        {Question, 5, "Tulostetaan lähete ?"},
        {Question, 6, "Tulostetaan lasku ?"},
        {Question, 7, "Tulostetaan käteislasku ?"},
        {Question, 8, "Tulostetaan tilausvahvistus ?"},
        {Question, 9, "Tulostetaan työmääräin ?"},
        {Question, 10, "Tulostetaan rahtikirja?"},
        {Question, 11, "Tulostetaan kollitarrat ?"},
        {Question, 12, "Tulostetaan pakettikortti ?"},
        {Question, 13, "Peruutetaanko tilaus ?"},
        {Question, 14, "Poistetaanko tuoterivi alkuperäisestä tilauksesta ?"},
        {Question, 15, "Kansio puuttuu. Perustetkaanko kansio ?\n@X@"},
        {Question, 16, "Asiakas suorittanut\n@X@\nliian vähän\nHyväksytäänkö kassa-alennus ?"},
        {Question, 17, "Lasku jää avoimeksi summalle\n@X@\nJää avoikmeksi ?"},
        {Question, 18, "Muodostetaanko korkolasku summalle\n@X@\nHyväksytäänkö ?"},
        {Question, 19, "Asiakas ottanut kassa-alennuksen\n@X@ pv liian myöhään\nHyväksytäänkö ?"},
        {Question, 20, "Asiakas ottanut kassa-alennusta\n@X@ liikaa\nHyväksytäänkö ?"},
        {Question, 21, "Tulostetaanko tilauslista ?"},
        {Question, 22, "Tulostetaanko saapumislista ?"},
        {Question, 23, "Päivitetäänkö varastoarvo ?"},
        {Question, 24, "Käytetäänkö olemassa olevaa\ntarraluetteloa ?"},
        {Question, 25, "Lasku jää avoimeksi summalle\n@X@\nOtetaanko kassa-alennuksena ?"},
        {Question, 26, "Onko maksettu summa\ntodella 0.00 ?"},
        {Question, 27, "Taltioidaan ostotilaus ?"},
        {Question, 28, "Tulostetaan ostotilaus ?"},
        {Question, 29, "Päivitetäänkö asiakkaan sopimushinta ?"},
        {Question, 30, "Palautetaanko hyvitettävät tuotteet varastoon ?"},
        {Question, 31, "Keskeytetäänkö muunnos ?"},
        {Question, 32, "Suljetaanko kassamyynti ?"},
        {Question, 33, "Tyhjennetäänkö myynti ?"},
        {Question, 34, "Eräpäivät lasketaan manuaalisesti ?"},
        {Question, 35, "Taltioidaanko laskutukseen ?"},
        {Question, 36, "Siirretään maksettuihin ?"},
        {Question, 37, "Siirretään myyntisaataviin ?"},
        {Question, 38, "Asiakkaan saldo ylittää luottorajan\nHyväksytäänkö tilaus ?"},
        {Question, 39, "Poistetaanko tilauspääte tiedosto !!!"},
        {Question, 40, "Taltioidaan tarjous ?"},
        {Question, 41, "Tulostetaan tarjous ?"},
        {Question, 42, "Poistetaanko valitut tarjoukset ?"},
        {Question, 43, "Taltioidaan tarjouspohjaksi ?"},
        {Info, 1, "Asiakkaan sopimushinta."},
        {Info, 2, "Tuotetiedot puuttuvat."},
        {Info, 3, "Tarkista varastosaldo."},
        {Info, 4, "Ei käyttöoikeuksia."},
        {Info, 6, "Sisäinen laskunumero muuttunut\nUusi numero on @X@"},
        {Info, 7, "Asiakkaan sopimushinta päivitetty."},
        {Info, 8, "Ei maksuerotuksia."},
    };
    return rows;
}

// Replaces the first match only, which is enough because a row holds the mark at most once. The
// npos check is needed, since replace throws when the position is beyond the end of the text.
std::string Replace(std::string s, const std::string& what, const std::string& with) {
    auto at = s.find(what);
    return at == std::string::npos ? s : s.replace(at, what.size(), with);
}

// In an ordinary row just the mark disappears and the line breaks stay: error 9 then begins with
// an empty line. In a row with tailOnlyWithExtra the whole last line goes. Error 56 loses "\nLasku
// @X@" but keeps the break between its first two lines, because rfind finds the last one.
std::string WithEmptyExtra(const Row& row) {
    if (!row.tailOnlyWithExtra) return Replace(row.withExtra, kMark, "");
    return row.withExtra.substr(0, row.withExtra.rfind('\n'));
}

class Messages : public ::testing::Test {
  protected:
    // Checks the last box against the function's style and the expected text.
    void ExpectBox(Fn fn, const std::string& text, const std::string& what) {
        // Last() needs at least one recorded message. The fatal assertion leaves this helper only;
        // the calling test goes on with its next check.
        ASSERT_FALSE(prompter.Messages().empty()) << what;
        const ui::Message& m = prompter.Last();
        const BoxStyle& style = StyleOf(fn);
        EXPECT_EQ(m.Text, text) << what;
        EXPECT_EQ(m.Caption, style.caption) << what;
        EXPECT_EQ(m.Icon, style.icon) << what;
        EXPECT_EQ(m.Buttons, style.buttons) << what;
        EXPECT_EQ(m.DefaultButton, style.buttons.front()) << what;
    }

    ui::RecordingPrompter prompter;
    // Declared after prompter because it refers to it: members are destroyed in reverse order, so
    // the prompter outlives its installation.
    ui::ScopedPrompter installed{prompter};
};

// The mark itself is passed as the extra text, so the table text can be compared without any
// replacing. The second call checks the same code with an empty extra.
TEST_F(Messages, EveryCodeShowsItsTextCaptionAndButtons) {
    for (const Row& row : AllMessages()) {
        const std::string what = std::string(NameOf(row.fn)) + " " + std::to_string(row.code);
        Call(row.fn, row.code, kMark);
        ExpectBox(row.fn, row.withExtra, what + " with extra text");
        Call(row.fn, row.code, "");
        ExpectBox(row.fn, WithEmptyExtra(row), what + " without extra text");
    }
    // ExpectBox looks at the last message only. The total shows that the calls did not put up
    // additional boxes: two calls for a row, two messages.
    EXPECT_EQ(prompter.Messages().size(), 2 * AllMessages().size());
}

// The codes are the gaps in the numbering, the numbers just outside each range, and for errors
// also the limits of int. An unknown code is not an error: its extra text, line breaks included,
// becomes the whole message. With an empty extra the box is still shown, so the user has to close
// it.
TEST_F(Messages, CodesWithoutATextShowTheExtraTextAlone) {
    struct Case {
        Fn fn;
        std::vector<int> codes;
    } cases[] = {
        {Error, {0, 16, 17, 62, 63, -1, INT_MIN, INT_MAX}},
        {Warning, {0, 7, -1}},
        {WarningYesNoCancel, {0, 3, -1}},
        {Question, {0, 44, -1}},
        {Info, {0, 5, 9, -1}},
    };
    for (const Case& c : cases) {
        for (int code : c.codes) {
            const std::string what = std::string(NameOf(c.fn)) + " " + std::to_string(code);
            Call(c.fn, code, "Tiedosto on lukittu\nkäyttäjälle MATTI");
            ExpectBox(c.fn, "Tiedosto on lukittu\nkäyttäjälle MATTI", what);
            Call(c.fn, code, "");
            ExpectBox(c.fn, "", what + " shows an empty box");
        }
    }
}

// Code 1 exists for all three functions that give an answer. One answer is queued before each call
// and used up by its box, so a box that took none would leave the queue out of step for the
// following cases.
TEST_F(Messages, AnswersAreTheDialogResultsOfTheButtonPressed) {
    struct Case {
        Fn fn;
        Button press;
        int expected;
    } cases[] = {
        {Warning, Button::Yes, 6},
        {Warning, Button::No, 7},
        {WarningYesNoCancel, Button::Yes, 6},
        {WarningYesNoCancel, Button::No, 7},
        {WarningYesNoCancel, Button::Cancel, 2},
        {Question, Button::Yes, 6},
        {Question, Button::No, 7},
    };
    for (const Case& c : cases) {
        prompter.Answer(c.press);
        EXPECT_EQ(Call(c.fn, 1, ""), c.expected) << NameOf(c.fn) << " " << static_cast<int>(c.press);
    }
    // Callers compare with these constants, while the table above uses plain numbers; this ties
    // the two together.
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
    EXPECT_EQ(IDCANCEL, 2);
    // An answer left over here would mean that some call showed no box.
    EXPECT_EQ(prompter.PendingAnswers(), 0u);
}

TEST_F(Messages, ComposedTextsReadAsTheCallersMeanThem) {
    // A menu item's title and an engine message before the fixed text: three lines.
    ShowError(13, "Asiakkaat\nTable is locked");
    EXPECT_EQ(prompter.Last().Text, "Asiakkaat\nTable is locked\nTietokantaa ei voi avata !!!");

    // The extra is text, not a number, so the leading zeros of an invoice number stay.
    ShowError(56, "001234");
    EXPECT_EQ(prompter.Last().Text, "Tiedot voi muodostaa vain\nkotimaan aineistosta !!!\nLasku 001234");

    prompter.Answer(Button::Yes);
    EXPECT_EQ(ShowQuestion(4, "2,5 kpl"), IDYES);
    EXPECT_EQ(prompter.Last().Text, "Loput 2,5 kpl jälkitoimitukseen ?");

    // Warning 2 has no place for an extra text, so "ohitetaan" does not appear in the box. No
    // answer is queued for this call, and the result is Yes, which is the default button of the
    // box.
    EXPECT_EQ(ShowWarning(2, "ohitetaan"), IDYES);
    EXPECT_EQ(prompter.Last().Text, "Poistetaan varastoryhmä ja\nkaikki sen tuotteet.\nOletko varma ?");
}

}  // namespace
