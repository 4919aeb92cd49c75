#include "dbengine/error/EngineErrorTexts.h"

#include <algorithm>
#include <iterator>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/RemoteRequestCodes.h"

namespace qdb {

namespace {

using A = TErrorArgument;

// Sorted by code.
// clang-format off
constexpr TEngineErrorText kErrorTexts[] = {
    {QDB_BOF, "QDB_BOF", "Beginning of table '%s' unexpectedly encountered", {A::Table}, 1},
    {QDB_EOF, "QDB_EOF", "End of table '%s' unexpectedly encountered", {A::Table}, 1},
    {QDB_KEYORRECDELETED, "QDB_KEYORRECDELETED", "Record has been changed or deleted by another user, session, or table cursor in the table '%s'", {A::Table}, 1},
    {QDB_NOCURRREC, "QDB_NOCURRREC", "No current record in the table '%s'", {A::Table}, 1},
    {QDB_RECNOTFOUND, "QDB_RECNOTFOUND", "Record not found in the table '%s'", {A::Table}, 1},
    {QDB_ENDOFBLOB, "QDB_ENDOFBLOB", "End of BLOB field in the table '%s' reached prematurely", {A::Table}, 1},
    {QDB_HEADERCORRUPT, "QDB_HEADERCORRUPT", "Header information corrupt in the table '%s'", {A::Table}, 1},
    {QDB_FILECORRUPT, "QDB_FILECORRUPT", "Data record buffers corrupt in the table '%s'", {A::Table}, 1},
    {QDB_MEMOCORRUPT, "QDB_MEMOCORRUPT", "BLOB block buffers corrupt in the table '%s'", {A::Table}, 1},
    {QDB_INDEXCORRUPT, "QDB_INDEXCORRUPT", "Index page buffers corrupt in the table '%s'", {A::Table}, 1},
    {QDB_READERR, "QDB_READERR", "Error reading from the table or backup file '%s'", {A::Table}, 1},
    {QDB_WRITEERR, "QDB_WRITEERR", "Error writing to the table or backup file '%s'", {A::Table}, 1},
    {QDB_RECTOOBIG, "QDB_RECTOOBIG", "Maximum record size exceeded in the table '%s'", {A::Table}, 1},
    {QDB_TABLEFULL, "QDB_TABLEFULL", "The table '%s' is full and cannot contain any more data", {A::Table}, 1},
    {QDB_DATABASEFULL, "QDB_DATABASEFULL", "The database '%s' is full and cannot contain any more tables", {A::Database}, 1},
    {QDB_INTERNALLIMIT, "QDB_INTERNALLIMIT", "Too many filters defined for the table '%s'", {A::Table}, 1},
    {QDB_INDEXLIMIT, "QDB_INDEXLIMIT", "Maximum or minimum limits on the index page size, the number of indexes, or the number of fields in an index exceeded in the table '%s'", {A::Table}, 1},
    {QDB_FLDLIMIT, "QDB_FLDLIMIT", "Maximum or minimum limits on number of fields exceeded in the table '%s'", {A::Table}, 1},
    {QDB_OPENBLOBLIMIT, "QDB_OPENBLOBLIMIT", "Too many BLOBs opened in the table '%s'", {A::Table}, 1},
    {QDB_BLOBLIMIT, "QDB_BLOBLIMIT", "Too many BLOB fields or invalid BLOB block size specified for the table '%s'", {A::Table}, 1},
    {QDB_KEYVIOL, "QDB_KEYVIOL", "Duplicate key found in the index '%s' of the table '%s'", {A::Index, A::Table}, 2},
    {QDB_MINVALERR, "QDB_MINVALERR", "The value for the field '%s' in the table '%s' is below the minimum allowable value", {A::Field, A::Table}, 2},
    {QDB_MAXVALERR, "QDB_MAXVALERR", "The value for the field '%s' in the table '%s' is above the maximum allowable value", {A::Field, A::Table}, 2},
    {QDB_REQDERR, "QDB_REQDERR", "A value must be provided for the field '%s' in the table '%s'", {A::Field, A::Table}, 2},
    {QDB_OUTOFRANGE, "QDB_OUTOFRANGE", "Invalid field number or name '%s' specified for the table '%s'", {A::Field, A::Table}, 2},
    {QDB_PRIMARYKEYREDEFINE, "QDB_PRIMARYKEYREDEFINE", "A primary index is already defined for the table '%s' and cannot be added again", {A::Table}, 1},
    {QDB_INVALIDBLOBOFFSET, "QDB_INVALIDBLOBOFFSET", "Invalid BLOB offset into the table '%s' specified", {A::Table}, 1},
    {QDB_INVALIDFLDTYPE, "QDB_INVALIDFLDTYPE", "Invalid field definition specified for the field '%s' in the table '%s'", {A::Field, A::Table}, 2},
    {QDB_INVALIDVCHKSTRUCT, "QDB_INVALIDVCHKSTRUCT", "Invalid default expression or min/max constraint specified for the field '%s' in the table '%s'", {A::Field, A::Table}, 2},
    {QDB_INDEXNAMEREQUIRED, "QDB_INDEXNAMEREQUIRED", "The secondary index name is missing or not specified for the table '%s'", {A::Table}, 1},
    {QDB_INVALIDPASSWORD, "QDB_INVALIDPASSWORD", "Password provided for the table '%s' is invalid", {A::Table}, 1},
    {QDB_INVALIDINDEXNAME, "QDB_INVALIDINDEXNAME", "Invalid secondary index name '%s' specified for the table '%s'", {A::Index, A::Table}, 2},
    {QDB_INVALIDIDXDESC, "QDB_INVALIDIDXDESC", "Invalid field number '%s' specified in the index '%s' for the table '%s'", {A::Field, A::Index, A::Table}, 3},
    {QDB_INVALIDKEY, "QDB_INVALIDKEY", "Invalid key size specified in the index '%s' for the table '%s'", {A::Index, A::Table}, 2},
    {QDB_INDEXEXISTS, "QDB_INDEXEXISTS", "The secondary index '%s' already exists for the table '%s'", {A::Index, A::Table}, 2},
    {QDB_INVALIDBLOBLEN, "QDB_INVALIDBLOBLEN", "Invalid BLOB length in the table '%s'", {A::Table}, 1},
    {QDB_INVALIDBLOBHANDLE, "QDB_INVALIDBLOBHANDLE", "Invalid BLOB handle for the table '%s' specified", {A::Table}, 1},
    {QDB_TABLEOPEN, "QDB_TABLEOPEN", "The table '%s' is already in use", {A::Table}, 1},
    {QDB_INVALIDFIELDNAME, "QDB_INVALIDFIELDNAME", "Invalid or duplicate field name '%s' specified for the table '%s'", {A::Field, A::Table}, 2},
    {QDB_NOSUCHFILTER, "QDB_NOSUCHFILTER", "Invalid filter handle specified for the table '%s'", {A::Table}, 1},
    {QDB_INVALIDFILTER, "QDB_INVALIDFILTER", "Filter error for the table '%s' - %s at line %u, column %u", {A::Table, A::Message, A::Line, A::Column}, 4},
    {QDB_LOCKREADLOCK, "QDB_LOCKREADLOCK", "Cannot read lock the lock file for the database '%s'", {A::Database}, 1},
    {QDB_LOCKREADUNLOCK, "QDB_LOCKREADUNLOCK", "Cannot read unlock the lock file for the database '%s'", {A::Database}, 1},
    {QDB_LOCKWRITELOCK, "QDB_LOCKWRITELOCK", "Cannot write lock the lock file for the database '%s'", {A::Database}, 1},
    {QDB_LOCKWRITEUNLOCK, "QDB_LOCKWRITEUNLOCK", "Cannot write unlock the lock file for the database '%s'", {A::Database}, 1},
    {QDB_READLOCK, "QDB_READLOCK", "Cannot read lock the table '%s'", {A::Table}, 1},
    {QDB_READUNLOCK, "QDB_READUNLOCK", "Cannot read unlock the table '%s'", {A::Table}, 1},
    {QDB_WRITELOCK, "QDB_WRITELOCK", "Cannot write lock the table '%s'", {A::Table}, 1},
    {QDB_WRITEUNLOCK, "QDB_WRITEUNLOCK", "Cannot write unlock the table '%s'", {A::Table}, 1},
    {QDB_TRANSLOCK, "QDB_TRANSLOCK", "Transaction cannot lock the database '%s'", {A::Database}, 1},
    {QDB_TRANSUNLOCK, "QDB_TRANSUNLOCK", "Transaction cannot unlock the database '%s'", {A::Database}, 1},
    {QDB_LOCKED, "QDB_LOCKED", "Cannot lock the table '%s'", {A::Table}, 1},
    {QDB_UNLOCKFAILED, "QDB_UNLOCKFAILED", "Cannot unlock the table or record in the table '%s'", {A::Table}, 1},
    {QDB_NEEDEXCLACCESS, "QDB_NEEDEXCLACCESS", "The table '%s' must be opened exclusively", {A::Table}, 1},
    {QDB_RECLOCKFAILED, "QDB_RECLOCKFAILED", "Cannot lock record in the table '%s'", {A::Table}, 1},
    {QDB_NOTSUFFTABLERIGHTS, "QDB_NOTSUFFTABLERIGHTS", "Insufficient rights to the table '%s', a password is required", {A::Table}, 1},
    {QDB_NOTABLOB, "QDB_NOTABLOB", "Invalid BLOB field '%s' specified for the table '%s'", {A::Field, A::Table}, 2},
    {QDB_OSENOENT, "QDB_OSENOENT", "Table or backup file '%s' does not exist", {A::Table}, 1},
    {QDB_OSEMFILE, "QDB_OSEMFILE", "Too many operating system files open while attempting to open the table '%s'", {A::Table}, 1},
    {QDB_OSEACCES, "QDB_OSEACCES", "Access denied to table or backup file '%s'", {A::Table}, 1},
    {QDB_OSEBADF, "QDB_OSEBADF", "Invalid operating system file handle for the table '%s'", {A::Table}, 1},
    {QDB_OSENOMEM, "QDB_OSENOMEM", "There is insufficient operating system memory available for the current operation", {}, 0},
    {QDB_OSENODEV, "QDB_OSENODEV", "Access denied to logical operating system device for the table '%s'", {A::Table}, 1},
    {QDB_OSENOTSAM, "QDB_OSENOTSAM", "The table or backup file '%s' has been moved", {A::Table}, 1},
    {QDB_OSUNKNOWN, "QDB_OSUNKNOWN", "An unknown operating system error %u occurred with the table or backup file '%s'", {A::OSError, A::Table}, 2},
    {QDB_REMOTECOMMLOST, "QDB_REMOTECOMMLOST", "The connection to the database server at '%s' has been lost", {A::Remote}, 1},
    {QDB_REMOTEENCRYPTREQ, "QDB_REMOTEENCRYPTREQ", "The database server at '%s' requires an encrypted connection", {A::Remote}, 1},
    {QDB_REMOTEUNKNOWN, "QDB_REMOTEUNKNOWN", "An unknown error ('%s') occurred with the connection to the database server at '%s', please check the server log", {A::Message, A::Remote}, 2},
    {QDB_REMOTECONNECT, "QDB_REMOTECONNECT", "A connection to the database server at '%s' cannot be established", {A::Remote}, 1},
    {QDB_REMOTENOLOGIN, "QDB_REMOTENOLOGIN", "A connection to the database server at '%s' cannot be established, the server is not accepting new logins", {A::Remote}, 1},
    {QDB_REMOTEMAXCONNECT, "QDB_REMOTEMAXCONNECT", "A connection to the database server at '%s' cannot be established, the maximum number of server or user connections has been reached", {A::Remote}, 1},
    {QDB_REMOTEADDRESSBLOCK, "QDB_REMOTEADDRESSBLOCK", "A connection to the database server at '%s' cannot be established, the client address is blocked", {A::Remote}, 1},
    {QDB_REMOTECALLBACKERR, "QDB_REMOTECALLBACKERR", "A server callback error occurred for the database server at '%s'", {A::Remote}, 1},
    {QDB_REMOTEVERSION, "QDB_REMOTEVERSION", "A call to the database server at '%s' failed, the client engine version does not match the server", {A::Remote}, 1},
    {QDB_REMOTEINVLOGIN, "QDB_REMOTEINVLOGIN", "A connection to the database server at '%s' cannot be established, the login information provided is invalid", {A::Remote}, 1},
    {QDB_REMOTENOTAUTH, "QDB_REMOTENOTAUTH", "The user '%s' is not authorized to perform this operation with the database '%s' on the database server at '%s'", {A::User, A::Database, A::Remote}, 3},
    {QDB_REMOTENOTADMIN, "QDB_REMOTENOTADMIN", "The user '%s' is not authorized to perform administration functions on the database server at '%s'", {A::User, A::Remote}, 2},
    {QDB_REMOTEINVUSER, "QDB_REMOTEINVUSER", "The user name is either invalid or blank", {}, 0},
    {QDB_REMOTENOUSER, "QDB_REMOTENOUSER", "The user '%s' does not exist on the database server at '%s'", {A::User, A::Remote}, 2},
    {QDB_REMOTEDUPUSER, "QDB_REMOTEDUPUSER", "The user '%s' already exists on the database server at '%s'", {A::User, A::Remote}, 2},
    {QDB_REMOTEINVDB, "QDB_REMOTEINVDB", "The database name or directory is either invalid or blank", {}, 0},
    {QDB_REMOTENODB, "QDB_REMOTENODB", "The database '%s' does not exist on the database server at '%s'", {A::Database, A::Remote}, 2},
    {QDB_REMOTEDUPDB, "QDB_REMOTEDUPDB", "The database '%s' already exists on the database server at '%s'", {A::Database, A::Remote}, 2},
    {QDB_REMOTEINVDBUSER, "QDB_REMOTEINVDBUSER", "The database user name is either invalid or blank", {}, 0},
    {QDB_REMOTENODBUSER, "QDB_REMOTENODBUSER", "The database user '%s' does not exist for the database '%s' on the database server at '%s'", {A::User, A::Database, A::Remote}, 3},
    {QDB_REMOTEDUPDBUSER, "QDB_REMOTEDUPDBUSER", "The database user '%s' already exists for the database '%s' on the database server at '%s'", {A::User, A::Database, A::Remote}, 3},
    {QDB_REMOTEINVPROC, nullptr, "The procedure name is either invalid or blank", {}, 0},
    {QDB_REMOTENOPROC, nullptr, "The procedure '%s' does not exist on the database server at '%s'", {A::Procedure, A::Remote}, 2},
    {QDB_REMOTEDUPPROC, nullptr, "The procedure '%s' already exists on the database server at '%s'", {A::Procedure, A::Remote}, 2},
    {QDB_REMOTEINVPROCUSER, nullptr, "The procedure user name is either invalid or blank", {}, 0},
    {QDB_REMOTENOPROCUSER, nullptr, "The procedure user '%s' does not exist for the procedure '%s' on the database server at '%s'", {A::User, A::Procedure, A::Remote}, 3},
    {QDB_REMOTEDUPPROCUSER, nullptr, "The procedure user '%s' already exists for the procedure '%s' on the database server at '%s'", {A::User, A::Procedure, A::Remote}, 3},
    {QDB_REMOTEINVEVENT, nullptr, "The event name is either invalid or blank", {}, 0},
    {QDB_REMOTENOEVENT, nullptr, "The event '%s' does not exist on the database server at '%s'", {A::Event, A::Remote}, 2},
    {QDB_REMOTEDUPEVENT, nullptr, "The event '%s' already exists on the database server at '%s'", {A::Event, A::Remote}, 2},
    {QDB_REMOTEINVREQUEST, "QDB_REMOTEINVREQUEST", "An invalid or unknown request was made to the database server at '%s'", {A::Remote}, 1},
    {QDB_IMPORTERROR, "QDB_IMPORTERROR", "An error occurred during the import into the table '%s' - %s", {A::Table, A::Message}, 2},
    {QDB_EXPORTERROR, "QDB_EXPORTERROR", "An error occurred during the export from the table '%s' - %s", {A::Table, A::Message}, 2},
    {QDB_LOADSTREAMERROR, "QDB_LOADSTREAMERROR", "An error occurred during the loading of a stream into the table '%s' - %s", {A::Table, A::Message}, 2},
    {QDB_SAVESTREAMERROR, "QDB_SAVESTREAMERROR", "An error occurred during the saving of the table '%s' to a stream - %s", {A::Table, A::Message}, 2},
    {QDB_TRIGGERERROR, "QDB_TRIGGERERROR", "An error occurred during a trigger on the table '%s' - %s", {A::Table, A::Message}, 2},
    {QDB_SQLPARSE, "QDB_SQLPARSE", "SQL parsing error - %s at line %u, column %u", {A::Message, A::Line, A::Column}, 3},
    {QDB_SQLEXEC, "QDB_SQLEXEC", "SQL execution error - %s", {A::Message}, 1},
    {QDB_OLDVERSION, "QDB_OLDVERSION", "The table '%s' is not the correct version", {A::Table}, 1},
    {QDB_BADSIGNATURE, "QDB_BADSIGNATURE", "The table or backup file '%s' is not valid", {A::Table}, 1},
    {QDB_SEARCHCOLREQD, "QDB_SEARCHCOLREQD", "Invalid field '%s' specified for the index '%s' in the table '%s'", {A::Field, A::Index, A::Table}, 3},
    {QDB_TABLEEXISTS, "QDB_TABLEEXISTS", "The table '%s' already exists", {A::Table}, 1},
    {QDB_COMPRESS, "WCGVSO_BLIKRESS", "Error compressing data", {}, 0},
    {QDB_UNCOMPRESS, "QDB_UNCOMPRESS", "Error uncompressing data", {}, 0},
    {QDB_CANNOTLOADLDDRV, "QDB_CANNOTLOADLDDRV", "The locale support for the table '%s' is not available or installed", {A::Table}, 1},
};
// clang-format on

// Codes that carry a constant name but no message.
struct TConstantName {
    uint16_t Code;
    const char* Name;
};

constexpr TConstantName kNamesWithoutText[] = {
    {QDB_NONE, "QDB_NONE"},
    // The reply status that announces a server callback; it is never raised.
    {QDB_REMOTECALLBACK, "QDB_REMOTECALLBACK"},
};

constexpr TConstantName kRequestNames[] = {
    {REQUEST_CONNECTPARAMS, "REQUEST_CONNECTPARAMS"},
    {REQUEST_PING, "REQUEST_PING"},
    {REQUEST_RECONNECT, "REQUEST_RECONNECT"},
    {REQUEST_LOGIN, "REQUEST_LOGIN"},
    {REQUEST_LOGOUT, "REQUEST_LOGOUT"},
    {REQUEST_SESSIONPARAMS, "REQUEST_SESSIONPARAMS"},
    {REQUEST_DELALLMEMTABLES, "REQUEST_DELALLMEMTABLES"},
    {REQUEST_GETTABLENAMES, "REQUEST_GETTABLENAMES"},
    {REQUEST_OPENDATADIR, "REQUEST_OPENDATADIR"},
    {REQUEST_CLOSEDATADIR, "REQUEST_CLOSEDATADIR"},
    {REQUEST_ADDPASSWORD, "REQUEST_ADDPASSWORD"},
    {REQUEST_DELPASSWORD, "REQUEST_DELPASSWORD"},
    {REQUEST_DELALLPASSWORDS, "REQUEST_DELALLPASSWORDS"},
    {REQUEST_STARTTRANS, "REQUEST_STARTTRANS"},
    {REQUEST_COMMITTRANS, "REQUEST_COMMITTRANS"},
    {REQUEST_ROLLBACKTRANS, "REQUEST_ROLLBACKTRANS"},
    {REQUEST_BACKUP, "REQUEST_BACKUP"},
    {REQUEST_BACKUPINFO, "REQUEST_BACKUPINFO"},
    {REQUEST_RESTORE, "REQUEST_RESTORE"},
    {REQUEST_CREATECURSOR, "REQUEST_CREATECURSOR"},
    {REQUEST_OPENCURSOR, "REQUEST_OPENCURSOR"},
    {REQUEST_CLOSECURSOR, "REQUEST_CLOSECURSOR"},
    {REQUEST_FREECURSOR, "REQUEST_FREECURSOR"},
    {REQUEST_SETINDEXNAME, "REQUEST_SETINDEXNAME"},
    {REQUEST_SETTOBEGIN, "REQUEST_SETTOBEGIN"},
    {REQUEST_SETTOEND, "REQUEST_SETTOEND"},
    {REQUEST_SETTORECNO, "REQUEST_SETTORECNO"},
    {REQUEST_SETTOCURSOR, "REQUEST_SETTOCURSOR"},
    {REQUEST_GETCURRECORD, "REQUEST_GETCURRECORD"},
    {REQUEST_CLONECURRECORD, "REQUEST_CLONECURRECORD"},
    {REQUEST_GETNEXTRECORD, "REQUEST_GETNEXTRECORD"},
    {REQUEST_GETPRIORRECORD, "REQUEST_GETPRIORRECORD"},
    {REQUEST_APPENDRECORD, "REQUEST_APPENDRECORD"},
    {REQUEST_MODIFYRECORD, "REQUEST_MODIFYRECORD"},
    {REQUEST_DELETERECORD, "REQUEST_DELETERECORD"},
    {REQUEST_CANCELRECORD, "REQUEST_CANCELRECORD"},
    {REQUEST_FLUSHBUFFERS, "REQUEST_FLUSHBUFFERS"},
    {REQUEST_FLUSHOSBUFFERS, "REQUEST_FLUSHOSBUFFERS"},
    {REQUEST_REFRESH, "REQUEST_REFRESH"},
    {REQUEST_SETTOBOOKMARK, "REQUEST_SETTOBOOKMARK"},
    {REQUEST_FIND, "REQUEST_FIND"},
    {REQUEST_LOCATE, "REQUEST_LOCATE"},
    {REQUEST_SETRANGE, "REQUEST_SETRANGE"},
    {REQUEST_RESETRANGE, "REQUEST_RESETRANGE"},
    {REQUEST_LOCKTABLE, "REQUEST_LOCKTABLE"},
    {REQUEST_UNLOCKTABLE, "REQUEST_UNLOCKTABLE"},
    {REQUEST_UNLOCKRECORD, "REQUEST_UNLOCKRECORD"},
    {REQUEST_LOCKSEMAPHORE, "REQUEST_LOCKSEMAPHORE"},
    {REQUEST_UNLOCKSEMAPHORE, "REQUEST_UNLOCKSEMAPHORE"},
    {REQUEST_GETDATAHEADER, "REQUEST_GETDATAHEADER"},
    {REQUEST_TABLEEXISTS, "REQUEST_TABLEEXISTS"},
    {REQUEST_TABLESIZE, "REQUEST_TABLESIZE"},
    {REQUEST_CREATETABLE, "REQUEST_CREATETABLE"},
    {REQUEST_ALTERTABLE, "REQUEST_ALTERTABLE"},
    {REQUEST_REPAIRTABLE, "REQUEST_REPAIRTABLE"},
    {REQUEST_UPGRADETABLE, "REQUEST_UPGRADETABLE"},
    {REQUEST_EMPTYTABLE, "REQUEST_EMPTYTABLE"},
    {REQUEST_DELETETABLE, "REQUEST_DELETETABLE"},
    {REQUEST_RENAMETABLE, "REQUEST_RENAMETABLE"},
    {REQUEST_OPTIMIZETABLE, "REQUEST_OPTIMIZETABLE"},
    {REQUEST_COPYTABLE, "REQUEST_COPYTABLE"},
    {REQUEST_IMPORTTABLE, "REQUEST_IMPORTTABLE"},
    {REQUEST_EXPORTTABLE, "REQUEST_EXPORTTABLE"},
    {REQUEST_LOADFROMSTREAM, "REQUEST_LOADFROMSTREAM"},
    {REQUEST_SAVETOSTREAM, "REQUEST_SAVETOSTREAM"},
    {REQUEST_ADDPRIMARYINDEX, "REQUEST_ADDPRIMARYINDEX"},
    {REQUEST_ADDSECONDARYINDEX, "REQUEST_ADDSECONDARYINDEX"},
    {REQUEST_DELETEINDEX, "REQUEST_DELETEINDEX"},
    {REQUEST_DELETEALLINDEXES, "REQUEST_DELETEALLINDEXES"},
    {REQUEST_OPENBLOB, "REQUEST_OPENBLOB"},
    {REQUEST_FREEBLOB, "REQUEST_FREEBLOB"},
    {REQUEST_FREEALLBLOBS, "REQUEST_FREEALLBLOBS"},
    {REQUEST_GETBLOB, "REQUEST_GETBLOB"},
    {REQUEST_PUTBLOB, "REQUEST_PUTBLOB"},
    {REQUEST_TRUNCATEBLOB, "REQUEST_TRUNCATEBLOB"},
    {REQUEST_GETBLOBSIZE, "REQUEST_GETBLOBSIZE"},
    {REQUEST_TEXTINDEXPARAMS, "REQUEST_TEXTINDEXPARAMS"},
    {REQUEST_ADDEXPRFILTER, "REQUEST_ADDEXPRFILTER"},
    {REQUEST_ADDCALLBACKFILTER, "REQUEST_ADDCALLBACKFILTER"},
    {REQUEST_DROPFILTER, "REQUEST_DROPFILTER"},
    {REQUEST_ACTIVATEFILTER, "REQUEST_ACTIVATEFILTER"},
    {REQUEST_DEACTIVATEFILTER, "REQUEST_DEACTIVATEFILTER"},
    {REQUEST_GETFILTEROPTIMIZELEVEL, "REQUEST_GETFILTEROPTIMIZELEVEL"},
    {REQUEST_CALLBACKRESPONSE, "REQUEST_CALLBACKRESPONSE"},
    {REQUEST_CREATESTMT, "REQUEST_CREATESTMT"},
    {REQUEST_PREPARESTMT, "REQUEST_PREPARESTMT"},
    {REQUEST_EXECUTESTMT, "REQUEST_EXECUTESTMT"},
    {REQUEST_FREESTMT, "REQUEST_FREESTMT"},
    {REQUEST_SAVERESULT, "REQUEST_SAVERESULT"},
    {REQUEST_GETUSERNAMES, "REQUEST_GETUSERNAMES"},
    {REQUEST_ADDUSER, "REQUEST_ADDUSER"},
    {REQUEST_MODIFYUSER, "REQUEST_MODIFYUSER"},
    {REQUEST_DELETEUSER, "REQUEST_DELETEUSER"},
    {REQUEST_GETUSER, "REQUEST_GETUSER"},
    {REQUEST_GETDBNAMES, "REQUEST_GETDBNAMES"},
    {REQUEST_GETPROCNAMES, "REQUEST_GETPROCNAMES"},
    {REQUEST_ADDDB, "REQUEST_ADDDB"},
    {REQUEST_ADDPROC, "REQUEST_ADDPROC"},
    {REQUEST_MODIFYDB, "REQUEST_MODIFYDB"},
    {REQUEST_MODIFYPROC, "REQUEST_MODIFYPROC"},
    {REQUEST_DELETEDB, "REQUEST_DELETEDB"},
    {REQUEST_DELETEPROC, "REQUEST_DELETEPROC"},
    {REQUEST_GETDB, "REQUEST_GETDB"},
    {REQUEST_GETPROC, "REQUEST_GETPROC"},
    {REQUEST_GETDBUSERNAMES, "REQUEST_GETDBUSERNAMES"},
    {REQUEST_GETPROCUSERNAMES, "REQUEST_GETPROCUSERNAMES"},
    {REQUEST_ADDDBUSER, "REQUEST_ADDDBUSER"},
    {REQUEST_ADDPROCUSER, "REQUEST_ADDPROCUSER"},
    {REQUEST_MODIFYDBUSER, "REQUEST_MODIFYDBUSER"},
    {REQUEST_MODIFYPROCUSER, "REQUEST_MODIFYPROCUSER"},
    {REQUEST_DELETEDBUSER, "REQUEST_DELETEDBUSER"},
    {REQUEST_DELETEPROCUSER, "REQUEST_DELETEPROCUSER"},
    {REQUEST_GETDBUSER, "REQUEST_GETDBUSER"},
    {REQUEST_GETPROCUSER, "REQUEST_GETPROCUSER"},
    {REQUEST_GETEVENTNAMES, "REQUEST_GETEVENTNAMES"},
    {REQUEST_ADDEVENT, "REQUEST_ADDEVENT"},
    {REQUEST_MODIFYEVENT, "REQUEST_MODIFYEVENT"},
    {REQUEST_DELETEEVENT, "REQUEST_DELETEEVENT"},
    {REQUEST_GETEVENT, "REQUEST_GETEVENT"},
    {REQUEST_MODIFYCONFIG, "REQUEST_MODIFYCONFIG"},
    {REQUEST_GETCONFIG, "REQUEST_GETCONFIG"},
    {REQUEST_GETLOGCOUNT, "REQUEST_GETLOGCOUNT"},
    {REQUEST_GETLOGRECORD, "REQUEST_GETLOGRECORD"},
    {REQUEST_GETSERVERNAME, "REQUEST_GETSERVERNAME"},
    {REQUEST_GETSERVERDESC, "REQUEST_GETSERVERDESC"},
    {REQUEST_STARTSERVER, "REQUEST_STARTSERVER"},
    {REQUEST_STOPSERVER, "REQUEST_STOPSERVER"},
    {REQUEST_GETUPTIME, "REQUEST_GETUPTIME"},
    {REQUEST_GETMEMORYUSAGE, "REQUEST_GETMEMORYUSAGE"},
    {REQUEST_GETMAINPORT, "REQUEST_GETMAINPORT"},
    {REQUEST_GETADMINPORT, "REQUEST_GETADMINPORT"},
    {REQUEST_GETMAINADDRESS, "REQUEST_GETMAINADDRESS"},
    {REQUEST_GETMAINTHREADCACHESIZE, "REQUEST_GETMAINTHREADCACHESIZE"},
    {REQUEST_GETADMINADDRESS, "REQUEST_GETADMINADDRESS"},
    {REQUEST_GETADMINTHREADCACHESIZE, "REQUEST_GETADMINTHREADCACHESIZE"},
    {REQUEST_GETSESSIONS, "REQUEST_GETSESSIONS"},
    {REQUEST_GETCONNECTEDSESSIONS, "REQUEST_GETCONNECTEDSESSIONS"},
    {REQUEST_GETSESSIONINFO, "REQUEST_GETSESSIONINFO"},
    {REQUEST_DISCONNECTSESSION, "REQUEST_DISCONNECTSESSION"},
    {REQUEST_REMOVESESSION, "REQUEST_REMOVESESSION"},
    {REQUEST_GETDATETIME, "REQUEST_GETDATETIME"},
    {REQUEST_GETUTCDATETIME, "REQUEST_GETUTCDATETIME"},
    {REQUEST_PROCEDURE, "REQUEST_PROCEDURE"},
    {REQUEST_READNEXTRECORDBLOCK, "REQUEST_READNEXTRECORDBLOCK"},
    {REQUEST_READPRIORRECORDBLOCK, "REQUEST_READPRIORRECORDBLOCK"},
    {REQUEST_READFIRSTRECORDBLOCK, "REQUEST_READFIRSTRECORDBLOCK"},
    {REQUEST_READLASTRECORDBLOCK, "REQUEST_READLASTRECORDBLOCK"},
    {REQUEST_READABSOLUTERECORDBLOCK, "REQUEST_READABSOLUTERECORDBLOCK"},
    {REQUEST_READBOOKMARKRECORDBLOCK, "REQUEST_READBOOKMARKRECORDBLOCK"},
    {REQUEST_REFRESHRECORDBLOCK, "REQUEST_REFRESHRECORDBLOCK"},
    {REQUEST_ADDRECORDBLOCK, "REQUEST_ADDRECORDBLOCK"},
    {REQUEST_UPDATERECORDBLOCK, "REQUEST_UPDATERECORDBLOCK"},
    {REQUEST_DELETERECORDBLOCK, "REQUEST_DELETERECORDBLOCK"},
};

template <typename T, size_t N>
constexpr bool SortedByCode(const T (&items)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (!(items[i - 1].Code < items[i].Code)) return false;
    return true;
}

static_assert(SortedByCode(kErrorTexts));
static_assert(SortedByCode(kRequestNames));

template <typename T, size_t N>
const T* FindByCode(const T (&items)[N], uint16_t code) {
    const T* found = std::lower_bound(std::begin(items), std::end(items), code,
                                      [](const T& item, uint16_t value) { return item.Code < value; });
    return found != std::end(items) && found->Code == code ? found : nullptr;
}

}  // namespace

const TEngineErrorText* FindEngineErrorText(uint16_t code) {
    return FindByCode(kErrorTexts, code);
}

const char* FindErrorConstantName(uint16_t code) {
    if (const TEngineErrorText* text = FindEngineErrorText(code)) return text->ConstantName;
    for (const TConstantName& name : kNamesWithoutText)
        if (name.Code == code) return name.Name;
    return nullptr;
}

const char* FindRequestConstantName(uint16_t code) {
    const TConstantName* found = FindByCode(kRequestNames, code);
    return found != nullptr ? found->Name : nullptr;
}

}  // namespace qdb
