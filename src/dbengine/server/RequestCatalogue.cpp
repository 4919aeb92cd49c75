/*
 * Answers two routing questions about request codes from three constant tables, searched from
 * front to back. IsServedBy tries the shared table first and then the one table of the listener
 * that asks, so a code found in neither gives false. IsPreSessionRequest reads no table: it
 * compares the code with four constants, which all stand in the shared table too. Nothing here
 * changes at run time, so both functions need no set-up and may be called from several threads at
 * once. The tables hold codes and no handlers, so an entry here and the registration of its
 * handler have to be kept in step by hand.
 */
#include "dbengine/server/RequestCatalogue.h"

#include <algorithm>
#include <cstddef>

#include "dbengine/core/RemoteRequestCodes.h"

namespace qdb {

namespace {

// Served by both listeners; each has its own handler.
constexpr uint16_t kBothListeners[] = {REQUEST_CONNECTPARAMS, REQUEST_PING,          REQUEST_RECONNECT,
                                       REQUEST_LOGIN,         REQUEST_LOGOUT,        REQUEST_SESSIONPARAMS,
                                       REQUEST_GETDBNAMES,    REQUEST_GETPROCNAMES,  REQUEST_GETDBUSER,
                                       REQUEST_GETSERVERNAME, REQUEST_GETSERVERDESC, REQUEST_GETDATETIME,
                                       REQUEST_GETUTCDATETIME};

// The code without a name: the logged-in user changes his own password.
constexpr uint16_t kModifyOwnPassword = 840;

// Codes for which only the Main listener answers true. The order has no meaning to the search, so
// the entries are grouped by subject for the reader. A code that both listeners must serve belongs
// in kBothListeners; listed here alone, it is refused on the Admin side.
constexpr uint16_t kMainOnly[] = {
    // Sessions, databases and transactions.
    REQUEST_DELALLMEMTABLES, REQUEST_GETTABLENAMES, REQUEST_OPENDATADIR, REQUEST_CLOSEDATADIR,
    REQUEST_ADDPASSWORD, REQUEST_DELPASSWORD, REQUEST_DELALLPASSWORDS, REQUEST_STARTTRANS,
    REQUEST_COMMITTRANS, REQUEST_ROLLBACKTRANS, REQUEST_BACKUP, REQUEST_BACKUPINFO, REQUEST_RESTORE,
    REQUEST_CREATECURSOR, kModifyOwnPassword,
    // Cursors and records.
    REQUEST_OPENCURSOR, REQUEST_CLOSECURSOR, REQUEST_FREECURSOR, REQUEST_SETINDEXNAME, REQUEST_SETTOBEGIN,
    REQUEST_SETTOEND, REQUEST_SETTORECNO, REQUEST_SETTOCURSOR, REQUEST_GETCURRECORD, REQUEST_CLONECURRECORD,
    REQUEST_GETNEXTRECORD, REQUEST_GETPRIORRECORD, REQUEST_APPENDRECORD, REQUEST_MODIFYRECORD,
    REQUEST_DELETERECORD, REQUEST_CANCELRECORD, REQUEST_FLUSHBUFFERS, REQUEST_FLUSHOSBUFFERS, REQUEST_REFRESH,
    REQUEST_SETTOBOOKMARK, REQUEST_FIND, REQUEST_LOCATE, REQUEST_SETRANGE, REQUEST_RESETRANGE,
    REQUEST_LOCKTABLE, REQUEST_UNLOCKTABLE, REQUEST_UNLOCKRECORD, REQUEST_LOCKSEMAPHORE,
    REQUEST_UNLOCKSEMAPHORE, REQUEST_GETDATAHEADER, REQUEST_READNEXTRECORDBLOCK, REQUEST_READPRIORRECORDBLOCK,
    REQUEST_READFIRSTRECORDBLOCK, REQUEST_READLASTRECORDBLOCK, REQUEST_READABSOLUTERECORDBLOCK,
    REQUEST_READBOOKMARKRECORDBLOCK, REQUEST_REFRESHRECORDBLOCK, REQUEST_ADDRECORDBLOCK,
    REQUEST_UPDATERECORDBLOCK, REQUEST_DELETERECORDBLOCK,
    // Table and index maintenance.
    REQUEST_TABLEEXISTS, REQUEST_TABLESIZE, REQUEST_CREATETABLE, REQUEST_ALTERTABLE, REQUEST_REPAIRTABLE,
    REQUEST_UPGRADETABLE, REQUEST_EMPTYTABLE, REQUEST_DELETETABLE, REQUEST_RENAMETABLE, REQUEST_OPTIMIZETABLE,
    REQUEST_COPYTABLE, REQUEST_IMPORTTABLE, REQUEST_EXPORTTABLE, REQUEST_ADDPRIMARYINDEX,
    REQUEST_ADDSECONDARYINDEX, REQUEST_DELETEINDEX, REQUEST_DELETEALLINDEXES, REQUEST_TEXTINDEXPARAMS,
    // Streams, BLOBs and filters.
    REQUEST_LOADFROMSTREAM, REQUEST_SAVETOSTREAM, REQUEST_OPENBLOB, REQUEST_FREEBLOB, REQUEST_FREEALLBLOBS,
    REQUEST_GETBLOB, REQUEST_PUTBLOB, REQUEST_TRUNCATEBLOB, REQUEST_GETBLOBSIZE, REQUEST_ADDEXPRFILTER,
    REQUEST_ADDCALLBACKFILTER, REQUEST_DROPFILTER, REQUEST_ACTIVATEFILTER, REQUEST_DEACTIVATEFILTER,
    // SQL statements and server procedures.
    REQUEST_CREATESTMT, REQUEST_PREPARESTMT, REQUEST_EXECUTESTMT, REQUEST_FREESTMT, REQUEST_SAVERESULT,
    REQUEST_PROCEDURE};

// Codes for which only the Admin listener answers true. Some relatives of these requests are
// missing on purpose of the lookup: REQUEST_GETDBUSER, REQUEST_GETDBNAMES and REQUEST_GETPROCNAMES
// stand in kBothListeners, while REQUEST_GETPROCUSER and REQUEST_GETEVENTNAMES are found here
// alone. Moving an entry between the tables changes who may call it, not just how it is grouped.
constexpr uint16_t kAdminOnly[] = {REQUEST_GETUSERNAMES,
                                   REQUEST_ADDUSER,
                                   REQUEST_MODIFYUSER,
                                   REQUEST_DELETEUSER,
                                   REQUEST_GETUSER,
                                   REQUEST_ADDDB,
                                   REQUEST_ADDPROC,
                                   REQUEST_MODIFYDB,
                                   REQUEST_MODIFYPROC,
                                   REQUEST_DELETEDB,
                                   REQUEST_DELETEPROC,
                                   REQUEST_GETDB,
                                   REQUEST_GETPROC,
                                   REQUEST_GETDBUSERNAMES,
                                   REQUEST_GETPROCUSERNAMES,
                                   REQUEST_ADDDBUSER,
                                   REQUEST_ADDPROCUSER,
                                   REQUEST_MODIFYDBUSER,
                                   REQUEST_MODIFYPROCUSER,
                                   REQUEST_DELETEDBUSER,
                                   REQUEST_DELETEPROCUSER,
                                   REQUEST_GETPROCUSER,
                                   REQUEST_GETEVENTNAMES,
                                   REQUEST_ADDEVENT,
                                   REQUEST_MODIFYEVENT,
                                   REQUEST_DELETEEVENT,
                                   REQUEST_GETEVENT,
                                   REQUEST_MODIFYCONFIG,
                                   REQUEST_GETCONFIG,
                                   REQUEST_GETLOGCOUNT,
                                   REQUEST_GETLOGRECORD,
                                   REQUEST_STARTSERVER,
                                   REQUEST_STOPSERVER,
                                   REQUEST_GETUPTIME,
                                   REQUEST_GETMEMORYUSAGE,
                                   REQUEST_GETMAINPORT,
                                   REQUEST_GETADMINPORT,
                                   REQUEST_GETMAINADDRESS,
                                   REQUEST_GETMAINTHREADCACHESIZE,
                                   REQUEST_GETADMINADDRESS,
                                   REQUEST_GETADMINTHREADCACHESIZE,
                                   REQUEST_GETSESSIONS,
                                   REQUEST_GETCONNECTEDSESSIONS,
                                   REQUEST_GETSESSIONINFO,
                                   REQUEST_DISCONNECTSESSION,
                                   REQUEST_REMOVESESSION};

// Takes the array by reference so that the compiler deduces N. A table can grow or shrink without
// a separate count that could fall out of step.
template <size_t N>
bool Contains(const uint16_t (&codes)[N], uint16_t code) {
    // std::find gives the end pointer, codes + N, when the code is absent. The scan is linear
    // because the tables are not sorted by value; a binary search would miss entries.
    return std::find(codes, codes + N, code) != codes + N;
}

}  // namespace

// REQUEST_LOGIN and REQUEST_SESSIONPARAMS give false here although both listeners serve them. A
// true answer says nothing about which listener asks, since all four codes are shared.
bool IsPreSessionRequest(uint16_t code) {
    return code == REQUEST_CONNECTPARAMS || code == REQUEST_PING || code == REQUEST_RECONNECT ||
           code == REQUEST_LOGOUT;
}

// For example, 840 is not in the shared table, so Main finds it in kMainOnly and gets true, while
// Admin searches kAdminOnly and gets false.
bool IsServedBy(uint16_t code, TListenerKind listener) {
    if (Contains(kBothListeners, code)) return true;
    // Any value other than Main selects the Admin table, so a third listener kind would silently
    // inherit the administration requests unless this choice is extended.
    return listener == TListenerKind::Main ? Contains(kMainOnly, code) : Contains(kAdminOnly, code);
}

}  // namespace qdb
