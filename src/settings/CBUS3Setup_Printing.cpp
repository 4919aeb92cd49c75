// The printing group: the page layout of every document kind, the parcel label,
// the document fonts and images and the electronic output, packed into SETUPINT
// keys and six SETUPASC font names.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/SetupGroupHelpers.h"

using setupgroup::Pair;

namespace {

// Used when a stored font name is empty.
constexpr const char* kDefaultFontName = "Arial";
// Indexed like kDocFontNames: the company font gets 14, the title 12 and the product row 8.
// LoadPrinting uses an entry when the stored size is 0.
constexpr int16_t kDefaultFontSizes[kDocFontCount] = {14, 12, 10, 8, 8, 10};

// The largest number a half of a packed key holds.
constexpr int32_t kPairMax = 999;
// Two such numbers share a key as first * 10000 + second, so four digits are the most either can
// have.
constexpr int32_t kTenthsMax = 9999;  // 999.9 mm
// At -4999 the stored form is 5000 + 4999 = 9999, the last four-digit value; one step lower would
// spill into the other half.
constexpr int32_t kPartSizeMin = -4999;
constexpr int32_t kPartSizeMax = 5000;
constexpr int32_t kPartSizeOffset = 5000;  // 500.0 mm in tenths

// MillimetreAndIndex puts UnitPriceMode in the low four digits of the bottom margin's key. With
// MillimetreOnly the key holds the margin alone.
enum class BottomPacking { MillimetreOnly, MillimetreAndIndex };

struct LayoutKeys {
    const char* caption;
    int32_t firstKey;  // form and copies; then margins, part sizes, bottom margin, switches
    BottomPacking bottom;
    // Applied on both load and save, so a new option bit is lost unless it is added here.
    int32_t switchBits;  // the bits that are kept or have a check box
};

// Indexed by document kind in step with PrintLayouts, so the order matters. Each kind takes five
// consecutive keys from firstKey: the invoice has 67 to 71, and 72 holds its unit price mode.
const LayoutKeys kLayouts[kPrintLayoutCount] = {
    {"Käteislasku", 56, BottomPacking::MillimetreAndIndex, 1 | 2 | 4 | 8},
    {"Lasku", 67, BottomPacking::MillimetreOnly, 1 | 2 | 4 | 8},
    {"Lähete", 73, BottomPacking::MillimetreAndIndex, 1 | 2 | 4 | 8 | 16 | 32},
    {"Postipakettikortti", 78, BottomPacking::MillimetreOnly, 1 | 2},
    {"Rahtikirja", 83, BottomPacking::MillimetreOnly, 1 | 2 | 4},
    {"Tilausvahvistus", 88, BottomPacking::MillimetreAndIndex, 1 | 2 | 4 | 8},
    {"Työmääräin", 93, BottomPacking::MillimetreOnly, 1 | 2 | 4},
    {"Tarjous", 98, BottomPacking::MillimetreAndIndex, 1 | 2 | 4},
    {"Ostotilaus", 103, BottomPacking::MillimetreAndIndex, 1 | 2 | 4},
};
constexpr int32_t kInvoicePriceKey = 72;
constexpr int32_t kParcelLabelKeptBit = 1;
constexpr int32_t kParcelLabelBarcodeBit = 2;
constexpr int32_t kParcelLabelDeliveryMethodBit = 4;

// Rounds to the nearest tenth, since a decimal fraction times ten can land just below the whole
// number and truncation would lose a tenth. 12.34 mm becomes 123.
int32_t Tenths(double millimetres) {
    return static_cast<int32_t>(std::lround(millimetres * 10.0));
}
double Millimetres(int32_t tenths) {
    return tenths / 10.0;
}
// 20.0 and 15.5 mm become 200 * 10000 + 155 = 2000155; dividing by 10000 gives 200 back and the
// remainder gives 155. Both values must lie within 0 to 999.9 mm.
int32_t MillimetrePair(double first, double second) {
    return Tenths(first) * 10000 + Tenths(second);
}
// A negative part size -d is kept as 500 + d.
int32_t PartSizeTenths(double size) {
    const int32_t tenths = Tenths(size);
    // A minus sign inside a packed key would take from the other half. -12.5 mm is -125 tenths and
    // is kept as 5000 + 125 = 5125.
    return tenths < 0 ? kPartSizeOffset - tenths : tenths;
}
// Undoes PartSizeTenths: 5125 gives 5000 - 5125 = -125, so -12.5 mm. Exactly 5000 is still the
// positive 500.0 mm.
double PartSize(int32_t tenths) {
    return Millimetres(tenths > kPartSizeOffset ? kPartSizeOffset - tenths : tenths);
}

// What a save stores, key by key, in the order it writes them.
struct KeyValue {
    int32_t key;
    int32_t value;
};

// Reads nothing but the layout it is given, so PrintLayoutRows can use it for a layout that is not
// in the settings. The form and copies row must stay first, because SavePrinting writes the
// invoice's first row separately.
std::vector<KeyValue> LayoutValues(int kind, const PrintLayoutSetting& layout) {
    const LayoutKeys& keys = kLayouts[kind];
    const int32_t k = keys.firstKey;
    int32_t bottom = Tenths(layout.BottomMargin);
    // A 15.0 mm margin with mode 2 becomes 150 * 10000 + 2 = 1500002.
    if (keys.bottom == BottomPacking::MillimetreAndIndex) bottom = bottom * 10000 + layout.UnitPriceMode;
    std::vector<KeyValue> values = {
        {k, Pair(layout.FormNumber, layout.Copies)},
        {k + 1, MillimetrePair(layout.LeftMargin, layout.TopMargin)},
        {k + 2, PartSizeTenths(layout.TopPartSize) * 10000 + PartSizeTenths(layout.BottomPartSize)},
        {k + 3, bottom},
        {k + 4, layout.Options & keys.switchBits},
    };
    return values;
}

// Takes the layout from PrintLayouts and adds the invoice's extra key, whose other half,
// InvoiceBaseForm, is a global outside the layout.
std::vector<KeyValue> LayoutValues(int kind) {
    std::vector<KeyValue> values = LayoutValues(kind, PrintLayouts[kind]);
    if (kind == plInvoice)
        values.push_back({kInvoicePriceKey, Pair(PrintLayouts[kind].UnitPriceMode, InvoiceBaseForm)});
    return values;
}

// The inverse of LayoutValues: a change in how either one packs a key must be made in both, or
// stored layouts are misread.
void LoadLayout(CDAO3Setup& dao, int kind) {
    const LayoutKeys& keys = kLayouts[kind];
    PrintLayoutSetting& layout = PrintLayouts[kind];
    const int32_t k = keys.firstKey;
    const int32_t form = dao.GetInt(k);
    // 2001 splits into form 2 and 1 copy.
    layout.FormNumber = static_cast<int16_t>(form / 1000);
    layout.Copies = static_cast<int16_t>(form % 1000);
    const int32_t margins = dao.GetInt(k + 1);
    layout.LeftMargin = Millimetres(margins / 10000);
    layout.TopMargin = Millimetres(margins % 10000);
    const int32_t parts = dao.GetInt(k + 2);
    layout.TopPartSize = PartSize(parts / 10000);
    layout.BottomPartSize = PartSize(parts % 10000);
    const int32_t bottom = dao.GetInt(k + 3);
    if (keys.bottom == BottomPacking::MillimetreAndIndex) {
        layout.BottomMargin = Millimetres(bottom / 10000);
        layout.UnitPriceMode = static_cast<int16_t>(bottom % 10000);
    } else {
        // Digits above the four of the margin are ignored for these kinds.
        layout.BottomMargin = Millimetres(bottom % 10000);
    }
    layout.Options = dao.GetInt(k + 4) & keys.switchBits;
    // The invoice's bottom margin key carries no mode, so the mode comes from key 72 together with
    // the base form.
    if (kind == plInvoice) {
        const int32_t prices = dao.GetInt(kInvoicePriceKey);
        layout.UnitPriceMode = static_cast<int16_t>(prices / 1000);
        InvoiceBaseForm = static_cast<int16_t>(prices % 1000);
    }
}

// The position is the font's index in the sizes, styles and text keys 18 + i as well, so
// reordering would give fonts each other's stored values.
std::string* const kDocFontNames[kDocFontCount] = {&DocCompanyFont, &DocTitleFont,      &DocNormalFont,
                                                   &DocReducedFont, &DocProductRowFont, &DocCustomerNameFont};

// Range checks of what a packed key can hold.
class RangeCheck {
  public:
    // Both limits are allowed. Once an error is set, later checks leave it alone, so the user sees
    // the first problem in checking order.
    void Whole(const std::string& what, int32_t value, int32_t low, int32_t high) {
        if (error_.empty() && (value < low || value > high))
            error_ = what + " pitää olla välillä " + std::to_string(low) + " - " + std::to_string(high) + ".";
    }
    void Millimetre(const std::string& what, double value) {
        // Compares the rounded tenths that would be stored: 999.94 passes as 9999, while 999.96
        // becomes 10000 and fails.
        if (error_.empty() && (Tenths(value) < 0 || Tenths(value) > kTenthsMax))
            error_ = what + " pitää olla välillä 0,0 - 999,9 mm.";
    }
    void PartSize(const std::string& what, double value) {
        if (error_.empty() && (Tenths(value) < kPartSizeMin || Tenths(value) > kPartSizeMax))
            error_ = what + " pitää olla välillä -499,9 - 500,0 mm.";
    }
    const std::string& Error() const { return error_; }

  private:
    std::string error_;
};

}  // namespace

// Checks the current globals, not the stored rows, and returns the first problem found.
std::string CBUS3Setup::PrintingRangeError() {
    RangeCheck check;
    for (int kind = 0; kind < kPrintLayoutCount; ++kind) {
        const PrintLayoutSetting& layout = PrintLayouts[kind];
        const std::string page = std::string(kLayouts[kind].caption) + ": ";
        check.Whole(page + "Lomakenumero", layout.FormNumber, 0, kPairMax);
        check.Whole(page + "Kappalemäärä", layout.Copies, 0, kPairMax);
        check.Millimetre(page + "Vasen marginaali", layout.LeftMargin);
        check.Millimetre(page + "Ylämarginaali", layout.TopMargin);
        check.PartSize(page + "Yläosan koko", layout.TopPartSize);
        check.PartSize(page + "Alaosan koko", layout.BottomPartSize);
        check.Millimetre(page + "Alamarginaali", layout.BottomMargin);
        // The invoice's mode is one half of a Pair key and stops at 999; the other kinds are
        // allowed the four digits of the bottom margin packing.
        check.Whole(page + "Hinnan tulostus", layout.UnitPriceMode, 0, kind == plInvoice ? kPairMax : 9999);
    }
    check.Whole("Lasku: Peruslomake", InvoiceBaseForm, 0, kPairMax);
    check.Whole("Lasku: Laskukappaleita verkkolasku", EInvoiceCopies, 0, kPairMax);
    check.Whole("Lasku: Finvoice versio", FinvoiceVersion, 0, kPairMax);
    check.Whole("Rahtikirja: Rahtikirjanron järjestelmänro", WaybillSystemNumber, 0, kPairMax);
    const std::pair<const char*, double> labelMillimetres[] = {
        {"Kollitarra: Vasen marginaali", ParcelLabelLeftMargin},
        {"Kollitarra: Oikea marginaali", ParcelLabelRightMargin},
        {"Kollitarra: Ylämarginaali", ParcelLabelTopMargin},
        {"Kollitarra: Alamarginaali", ParcelLabelBottomMargin},
        {"Kollitarra: Ylä/alareuna tarrassa", ParcelLabelTopEdge},
        {"Kollitarra: Vasen reuna tarrassa", ParcelLabelLeftEdge},
        {"Kollitarra: Tarraleveys", ParcelLabelWidth},
        {"Kollitarra: Tarrakorkeus", ParcelLabelHeight},
    };
    for (const auto& [what, value] : labelMillimetres) check.Millimetre(what, value);
    check.Whole("Kollitarra: Tarroja kpl vaaka", ParcelLabelsAcross, 0, kPairMax);
    check.Whole("Kollitarra: Tarroja kpl pysty", ParcelLabelsDown, 0, kPairMax);
    for (int i = 0; i < kDocFontCount; ++i) {
        check.Whole("Fontit: Fontin koko", DocFontSizes[i], 0, kPairMax);
        check.Whole("Fontit: Fontin tyyli", DocFontStyles[i], 0, kPairMax);
    }
    return check.Error();
}

void CBUS3Setup::LoadPrinting() {
    dao_->Open();
    CDAO3Setup& dao = *dao_;
    // Six fonts in three keys, two per key: sizes in 108 to 110 and styles in 111 to 113. A size
    // key of 14012 gives font 0 size 14 and font 1 size 12.
    for (int pair = 0; pair < 3; ++pair) {
        const int32_t sizes = dao.GetInt(108 + pair);
        const int32_t styles = dao.GetInt(111 + pair);
        for (int half = 0; half < 2; ++half) {
            const int i = pair * 2 + half;
            const int32_t size = half == 0 ? sizes / 1000 : sizes % 1000;
            // A size of 0 means nothing usable is stored and takes the default, while a style of 0
            // is kept as it is.
            DocFontSizes[i] = static_cast<int16_t>(size != 0 ? size : kDefaultFontSizes[i]);
            DocFontStyles[i] = static_cast<int16_t>(half == 0 ? styles / 1000 : styles % 1000);
        }
    }
    for (int i = 0; i < kDocFontCount; ++i) {
        *kDocFontNames[i] = dao.GetString(18 + i);
        if (kDocFontNames[i]->empty()) *kDocFontNames[i] = kDefaultFontName;
    }
    ElectronicFileFormat = static_cast<int16_t>(dao.GetInt(136));
    LogoWidth = dao.GetInt(137);
    LogoHeight = dao.GetInt(138);
    ProductBarcodePlace = static_cast<int16_t>(dao.GetInt(140));
    ProductBarcodeWidth = dao.GetInt(141);
    ProductBarcodeHeight = dao.GetInt(142);

    // Splits what MillimetrePair packed; the argument order must match the one in SavePrinting, or
    // the two margins change places.
    const auto mmPair = [&](int32_t key, double& first, double& second) {
        const int32_t v = dao.GetInt(key);
        first = Millimetres(v / 10000);
        second = Millimetres(v % 10000);
    };
    mmPair(61, ParcelLabelLeftMargin, ParcelLabelRightMargin);
    mmPair(62, ParcelLabelTopMargin, ParcelLabelBottomMargin);
    mmPair(63, ParcelLabelTopEdge, ParcelLabelLeftEdge);
    const int32_t counts = dao.GetInt(64);
    ParcelLabelsAcross = static_cast<int16_t>(counts / 1000);
    ParcelLabelsDown = static_cast<int16_t>(counts % 1000);
    mmPair(65, ParcelLabelWidth, ParcelLabelHeight);
    const int32_t labelSwitches = dao.GetInt(66);
    // Has no check box here, but is held so that a save can write the bit back.
    ParcelLabelKept = labelSwitches & kParcelLabelKeptBit;
    ParcelLabelBarcode = (labelSwitches & kParcelLabelBarcodeBit) != 0;
    ParcelLabelDeliveryMethod = (labelSwitches & kParcelLabelDeliveryMethodBit) != 0;

    for (int kind = 0; kind < kPrintLayoutCount; ++kind) LoadLayout(dao, kind);
    EInvoiceCopies = static_cast<int16_t>(dao.GetInt(134) % 1000);
    // Read for the sake of SavePrinting, which writes it back to key 135.
    PrintingKept135 = static_cast<int16_t>(dao.GetInt(135) % 1000);
    FinvoiceVersion = static_cast<int16_t>(dao.GetInt(144) % 1000);
    WaybillSystemNumber = static_cast<int16_t>(dao.GetInt(139));
}

// Checks the ranges, then writes the whole group in one transaction through SaveGroup. The layouts
// are packed while the transaction is running, from the same globals that were checked.
int CBUS3Setup::SavePrinting() {
    // A value its packed key cannot hold would come back as another value, or
    // spill into its neighbour: nothing of the group is written then.
    if (const std::string error = PrintingRangeError(); !error.empty()) {
        ShowError(0, error);
        return 1;
    }
    std::vector<KeyValue> ints;
    // Appends to ints, which serves as a buffer for one batch of layouts at a time.
    const auto add = [&](std::vector<KeyValue> values) {
        ints.insert(ints.end(), values.begin(), values.end());
    };
    const auto layout = [&](int kind) { add(LayoutValues(kind)); };
    int32_t labelSwitches = ParcelLabelKept & kParcelLabelKeptBit;
    if (ParcelLabelBarcode) labelSwitches |= kParcelLabelBarcodeBit;
    if (ParcelLabelDeliveryMethod) labelSwitches |= kParcelLabelDeliveryMethodBit;

    return SaveGroup([&](CDAO3Setup& dao) {
        int result = 0;
        // After the first failure the remaining writes are skipped and its code is kept, so
        // SaveGroup ends the transaction with the original error.
        const auto writeInt = [&](int32_t key, int32_t value) {
            if (result == 0) result = dao.SetInt(key, value);
        };
        const auto writeAll = [&](const std::vector<KeyValue>& values) {
            for (const KeyValue& kv : values) writeInt(kv.key, kv.value);
        };
        // The even font index goes into the first half and the odd one into the second, as
        // LoadPrinting expects.
        for (int pair = 0; pair < 3; ++pair)
            writeInt(108 + pair, Pair(DocFontSizes[pair * 2], DocFontSizes[pair * 2 + 1]));
        for (int pair = 0; pair < 3; ++pair)
            writeInt(111 + pair, Pair(DocFontStyles[pair * 2], DocFontStyles[pair * 2 + 1]));
        for (int i = 0; i < kDocFontCount; ++i)
            if (result == 0) result = dao.SetString(18 + i, *kDocFontNames[i]);
        writeInt(136, ElectronicFileFormat);
        writeInt(137, LogoWidth);
        writeInt(138, LogoHeight);
        writeInt(140, ProductBarcodePlace);
        writeInt(141, ProductBarcodeWidth);
        writeInt(142, ProductBarcodeHeight);
        writeInt(61, MillimetrePair(ParcelLabelLeftMargin, ParcelLabelRightMargin));
        writeInt(62, MillimetrePair(ParcelLabelTopMargin, ParcelLabelBottomMargin));
        writeInt(63, MillimetrePair(ParcelLabelTopEdge, ParcelLabelLeftEdge));
        writeInt(64, Pair(ParcelLabelsAcross, ParcelLabelsDown));
        writeInt(65, MillimetrePair(ParcelLabelWidth, ParcelLabelHeight));
        writeInt(66, labelSwitches);
        // Emptied before each batch; otherwise the layouts already written would be written again.
        ints.clear();
        layout(plCashInvoice);
        layout(plDeliveryNote);
        writeAll(ints);
        // The invoice's rows are split: form and copies first, then keys 134, 135 and 144, then
        // the rest including key 72.
        std::vector<KeyValue> invoice = LayoutValues(plInvoice);
        writeInt(invoice[0].key, invoice[0].value);
        writeInt(134, EInvoiceCopies);
        writeInt(135, PrintingKept135);
        writeInt(144, FinvoiceVersion);
        writeAll(std::vector<KeyValue>(invoice.begin() + 1, invoice.end()));
        ints.clear();
        layout(plPurchaseOrder);
        layout(plParcelCard);
        layout(plWaybill);
        writeAll(ints);
        writeInt(139, WaybillSystemNumber);
        ints.clear();
        layout(plOffer);
        layout(plWorkOrder);
        layout(plConfirmation);
        writeAll(ints);
        // The counter advances only when all the writes before it succeeded.
        if (result == 0) result = WriteChangeStamp();
        return result;
    });
}

// Gives the five rows for a layout passed in by the caller, through the overload that does not
// touch the globals. The kind indexes kLayouts unchecked, so it must be from 0 to
// kPrintLayoutCount - 1.
std::vector<std::pair<int32_t, int32_t>> PrintLayoutRows(int kind, const PrintLayoutSetting& layout) {
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (const KeyValue& value : LayoutValues(kind, layout)) rows.emplace_back(value.key, value.value);
    return rows;
}
