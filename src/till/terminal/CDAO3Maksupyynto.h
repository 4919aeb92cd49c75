// The card-payment journal: one MAKSUPYYNTO row per purchase request, stored
// and flushed before the request is sent, updated by the terminal's outcome,
// closed by the save of the sale or settled by the operator.
//
// A row that is Approved but not saved, or whose outcome is Unknown, blocks
// new purchase requests on its workstation until it is saved or settled, so a
// card is never charged twice for one sale and no charge goes unrecorded.
//
// The operations with a transaction of their own refuse (1, nothing written)
// while another transaction is open; CloseBySave runs inside its caller's.
// Amounts are whole cents. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Dao.h"
#include "data/DO3Kassamaksu.h"
#include "till/terminal/DO3Maksupyynto.h"
#include "till/terminal/TKVL3MaksupaateFrame.h"

class CDAO3Maksupyynto : public CKVL3Dao {
  public:
    CDAO3Maksupyynto() = default;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // A Sent row of this workstation for the amount, committed and on disk;
    // its id, or 0 when it could not be stored (no request may go out then).
    static int32_t OpenRequest(double amount);
    // Approved (with the masked card number and the terminal's transaction
    // number of the payment), Failed as Refused, or Unknown. 0 or 1.
    static int RecordOutcome(int32_t id, PaymentOutcome outcome, const DO3Kassamaksu& payment);
    // The operator's answer for a blocking row: charged makes it Approved (the
    // card part of the sale at hand), not charged closes it. The user is kept. 0 or 1.
    static int Settle(int32_t id, bool charged);
    // Inside the caller's transaction: an Approved row becomes Saved with its receipt. 0 or 1.
    static int CloseBySave(int32_t id, int32_t receipt, int16_t origin);
    // This workstation's rows that block new requests, oldest first.
    static std::vector<std::unique_ptr<DO3Maksupyynto>> BlockingRows();
    // The row of that id, or null.
    static std::unique_ptr<DO3Maksupyynto> Read(int32_t id);
};

// The name this workstation's journal rows carry: the host name unless set.
std::string TillWorkstation();
void SetTillWorkstation(const std::string& name);

// Whole cents of an amount.
int32_t AmountCents(double amount);
// The text that shows a blocking row with its amount and time.
std::string BlockingRequestText(const DO3Maksupyynto& row);
