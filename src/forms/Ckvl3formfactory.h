// The lookup windows: a list window made for choosing a value into a field, put into
// lookup mode with the lookup id of its table and positioned on a start value. The
// caller shows it; the chosen row comes back as the lookup-accepted message with the
// lookup id, and a list closed without a choice posts the child-closed message with
// its window id, which for these lists equals the lookup id.
//
// MakeLookup runs the creators' common steps: make the list, prepare it (sort order or
// index, lookup mode, options, start position) and hand it over; when any step raises,
// the half-made window is freed and no window is returned. CreateCodeListLookup and
// CreateTableListLookup are those steps for the two kinds of list each creator makes.
//
// LookupChild is what the calling window keeps. It answers only the messages of the
// list it holds, and only while that list exists: a late or repeated message (the list
// closing itself after its choice was taken, a message for a window already freed)
// is ignored. GUI thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"

namespace Ckvl3formfactory {

// Lookup ids of the lists (the window id of each lookup list is the same).
inline constexpr int32_t kMaksehtoLookup = 3;
inline constexpr int32_t kToimtapaLookup = 4;
inline constexpr int32_t kToimehtoLookup = 5;
inline constexpr int32_t kAlvkoodiLookup = 6;
inline constexpr int32_t kKptiliLookup = 7;
inline constexpr int32_t kValuuttaLookup = 8;
inline constexpr int32_t kTuotteetLookup = 27;
inline constexpr int32_t kAsiakasLookup = 37;
inline constexpr int32_t kAsiaryhmLookup = 39;
inline constexpr int32_t kPostlistaLookup = 40;
inline constexpr int32_t kHenkkuntaLookup = 41;
inline constexpr int32_t kToimittaLookup = 91;
inline constexpr int32_t kToimryhmLookup = 92;
inline constexpr int32_t kKiermaksuLookup = 101;
inline constexpr int32_t kTitteliLookup = 106;
inline constexpr int32_t kMyynpiiriLookup = 107;
inline constexpr int32_t kMateriaaliLookup = 110;
inline constexpr int32_t kAsiahenkLookup = 207;
inline constexpr int32_t kTuoteryhmaLookup = 217;
inline constexpr int32_t kLomakeLookup = 220;
inline constexpr int32_t kToimhenkLookup = 226;

// The list made by create, prepared by prepare; null (and nothing left behind) when
// either raised.
template <class List>
List* MakeLookup(const std::function<std::unique_ptr<List>()>& create,
                 const std::function<void(List&)>& prepare) {
    std::unique_ptr<List> list;
    try {
        list = create();
        if (!list) return nullptr;
        prepare(*list);
    } catch (...) {
        return nullptr;
    }
    return list.release();
}

// A code list of the settings (layer 4): made with the lookup-mode byte 1, so that it
// closes when it loses the focus; its own sort order (ApplySortOrder, which opens it);
// lookup mode; then position places it on the start value (nothing for none).
template <class List>
List* CreateCodeListLookup(ui::TForm* owner, int32_t lookupId, const std::function<void(List&)>& position) {
    return MakeLookup<List>([&] { return std::unique_ptr<List>(ui::CreateForm<List>(owner, uint8_t(1))); },
                            [&](List& list) {
                                list.ApplySortOrder();
                                list.SetLookupMode(lookupId);
                                if (position) position(list);
                            });
}

// A table list (layer 3): opened on the index, put into lookup mode, then positioned
// (through its DAO's nearest key, for a start value that is given).
template <class List>
List* CreateTableListLookup(ui::TForm* owner, int32_t lookupId, const std::string& indexName,
                            const std::function<void(List&)>& position) {
    return MakeLookup<List>([&] { return std::unique_ptr<List>(ui::CreateForm<List>(owner)); },
                            [&](List& list) {
                                list.SetIndex(indexName);
                                list.SetLookupMode(lookupId);
                                if (position) position(list);
                            });
}

}  // namespace Ckvl3formfactory

class LookupChild {
  public:
    LookupChild() = default;
    ~LookupChild() { Free(); }
    LookupChild(const LookupChild&) = delete;
    LookupChild& operator=(const LookupChild&) = delete;

    // Takes the list (null: none) and the lookup id it answers with; a list held
    // before is freed.
    void Hold(ui::TForm* list, int32_t lookupId);
    ui::TForm* List() const { return list_.data(); }
    // The list when message is its lookup-accepted message; null otherwise.
    ui::TForm* Accepted(const ui::TMessage& message) const;
    // True when message is the child-closed message of the list held: the list is freed.
    bool Closed(const ui::TMessage& message);
    // Frees the list once the current event has been handled.
    void Free();

  private:
    QPointer<ui::TForm> list_;
    int32_t lookupId_ = 0;
};
