// Helpers the table lists of both layers share: the confirmed delete that says when it
// failed, and the busy state a long walk over the list's table runs in.
#pragma once

#include <functional>

class TKVL3Table;
namespace vcl {
class TDataSet;
}

// The text shown when a confirmed delete failed without a message of its own.
inline constexpr const char* kDeleteFailedText =
    "Tietojen poisto ei onnistunut !!!\nTiedot jäivät ennalleen.";

// A command over the marked rows found none marked.
inline constexpr const char* kNoRowsMarkedText =
    "Yhtään riviä ei ole valittu !!!\nValitse ensin rivit komennolla Valitse.";

// Runs remove on the current row of table; on failure shows kDeleteFailedText unless
// the table frame has shown the engine's own message, cancels any edit state and
// returns to the row that was current. Returns remove's result (1 on an exception).
int RunConfirmedDelete(TKVL3Table& table, const std::function<int()>& remove);
// The same on any dataset; errorShown tells whether the engine's own message was shown
// (the caller clears its flag before).
int RunConfirmedDelete(vcl::TDataSet& data, const std::function<bool()>& errorShown,
                       const std::function<int()>& remove);

// Runs work with the dataset's controls disabled and the hourglass shown, then goes
// back to the record that was current (unless the dataset is empty).
void RunBusy(vcl::TDataSet& data, const std::function<void()>& work);

// True when the dataset is closed or holds no rows.
bool ListIsEmpty(const vcl::TDataSet* data);
