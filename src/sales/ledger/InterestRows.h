// Late-payment interest charged on the orders of the invoicing window: for
// each order whose billing customer has interest receivables the user is
// asked, and on yes the order gets one row per receivable and is saved back
// into its phase; only then are that customer's receivables removed. A
// customer is charged once; later orders of it are not asked. GUI thread only.
#pragma once

#include <string>

class TLPxMyynkeytE;

// 0 when the walk ran; 1 when the list holds an editor (error 25 shown) or
// the totals could not be rebuilt.
int AddInterestRows(TLPxMyynkeytE& list);
// The question's text for the customer's total, the order's list number and billing name.
std::string InterestQuestionText(double total, int32_t list, const std::string& billingName);
