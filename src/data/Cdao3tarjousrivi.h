// An offer's rows as one list in display order: product rows live in
// TARJOUSRIVI, comment rows in TARJOUSKOMM, both keyed by the offer and the
// row's position among all its rows.
#pragma once

#include <cstdint>

class CKVL3Oblist;

// Appends the offer's rows (DO3Myyntirivi), recomputed, in the order SaveRows
// stored them; comment rows come with their comment flag set.
void ReadRows(int32_t tarjousId, CKVL3Oblist& rows);

// Replaces the offer's stored rows by the list, numbering them from 0. Inside
// an open transaction the caller ends it with the result; without one the
// rows are written in a transaction of their own, so a failure keeps the rows
// that were stored. 0 when every delete and insert succeeded.
int SaveRows(int32_t tarjousId, CKVL3Oblist& rows);
