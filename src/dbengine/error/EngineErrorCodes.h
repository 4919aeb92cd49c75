#pragma once

#include <cstdint>

// Engine error codes. The high byte groups related errors; 0 means no error.
namespace qdb {

constexpr uint16_t QDB_NONE = 0;

// Record position and record state
constexpr uint16_t QDB_BOF = 8705;              // 0x2201
constexpr uint16_t QDB_EOF = 8706;              // 0x2202
constexpr uint16_t QDB_KEYORRECDELETED = 8708;  // 0x2204
constexpr uint16_t QDB_NOCURRREC = 8709;        // 0x2205
constexpr uint16_t QDB_RECNOTFOUND = 8710;      // 0x2206
constexpr uint16_t QDB_ENDOFBLOB = 8711;        // 0x2207

// Damaged file structures
constexpr uint16_t QDB_HEADERCORRUPT = 8961;  // 0x2301
constexpr uint16_t QDB_FILECORRUPT = 8962;    // 0x2302
constexpr uint16_t QDB_MEMOCORRUPT = 8963;    // 0x2303
constexpr uint16_t QDB_INDEXCORRUPT = 8965;   // 0x2305

// Read and write failures
constexpr uint16_t QDB_READERR = 9217;   // 0x2401
constexpr uint16_t QDB_WRITEERR = 9218;  // 0x2402

// Size and count limits
constexpr uint16_t QDB_RECTOOBIG = 9477;      // 0x2505
constexpr uint16_t QDB_TABLEFULL = 9479;      // 0x2507
constexpr uint16_t QDB_DATABASEFULL = 9480;   // 0x2508
constexpr uint16_t QDB_INTERNALLIMIT = 9482;  // 0x250A
constexpr uint16_t QDB_INDEXLIMIT = 9487;     // 0x250F
constexpr uint16_t QDB_FLDLIMIT = 9492;       // 0x2514
constexpr uint16_t QDB_OPENBLOBLIMIT = 9494;  // 0x2516
constexpr uint16_t QDB_BLOBLIMIT = 9498;      // 0x251A

// Field and key integrity
constexpr uint16_t QDB_KEYVIOL = 9729;    // 0x2601
constexpr uint16_t QDB_MINVALERR = 9730;  // 0x2602
constexpr uint16_t QDB_MAXVALERR = 9731;  // 0x2603
constexpr uint16_t QDB_REQDERR = 9732;    // 0x2604

// Invalid definitions and arguments
constexpr uint16_t QDB_OUTOFRANGE = 9985;          // 0x2701
constexpr uint16_t QDB_PRIMARYKEYREDEFINE = 9993;  // 0x2709
constexpr uint16_t QDB_INVALIDBLOBOFFSET = 9998;   // 0x270E
constexpr uint16_t QDB_INVALIDFLDTYPE = 10000;     // 0x2710
constexpr uint16_t QDB_INVALIDVCHKSTRUCT = 10006;  // 0x2716
constexpr uint16_t QDB_INDEXNAMEREQUIRED = 10010;  // 0x271A
constexpr uint16_t QDB_INVALIDPASSWORD = 10015;    // 0x271F
constexpr uint16_t QDB_INVALIDINDEXNAME = 10022;   // 0x2726
constexpr uint16_t QDB_INVALIDIDXDESC = 10023;     // 0x2727
constexpr uint16_t QDB_INVALIDKEY = 10026;         // 0x272A
constexpr uint16_t QDB_INDEXEXISTS = 10027;        // 0x272B
constexpr uint16_t QDB_INVALIDBLOBLEN = 10029;     // 0x272D
constexpr uint16_t QDB_INVALIDBLOBHANDLE = 10030;  // 0x272E
constexpr uint16_t QDB_TABLEOPEN = 10031;          // 0x272F
constexpr uint16_t QDB_INVALIDFIELDNAME = 10038;   // 0x2736
constexpr uint16_t QDB_NOSUCHFILTER = 10050;       // 0x2742
constexpr uint16_t QDB_INVALIDFILTER = 10051;      // 0x2743
constexpr uint16_t QDB_LOCKREADLOCK = 10221;       // 0x27ED
constexpr uint16_t QDB_LOCKREADUNLOCK = 10222;     // 0x27EE
constexpr uint16_t QDB_LOCKWRITELOCK = 10223;      // 0x27EF
constexpr uint16_t QDB_LOCKWRITEUNLOCK = 10224;    // 0x27F0
constexpr uint16_t QDB_READLOCK = 10225;           // 0x27F1
constexpr uint16_t QDB_READUNLOCK = 10226;         // 0x27F2
constexpr uint16_t QDB_WRITELOCK = 10227;          // 0x27F3
constexpr uint16_t QDB_WRITEUNLOCK = 10228;        // 0x27F4
constexpr uint16_t QDB_TRANSLOCK = 10229;          // 0x27F5
constexpr uint16_t QDB_TRANSUNLOCK = 10230;        // 0x27F6

// Locking
constexpr uint16_t QDB_LOCKED = 10241;          // 0x2801
constexpr uint16_t QDB_UNLOCKFAILED = 10242;    // 0x2802
constexpr uint16_t QDB_NEEDEXCLACCESS = 10253;  // 0x280D
constexpr uint16_t QDB_RECLOCKFAILED = 10258;   // 0x2812

// Table rights
constexpr uint16_t QDB_NOTSUFFTABLERIGHTS = 10498;  // 0x2902

// BLOB field use
constexpr uint16_t QDB_NOTABLOB = 10753;  // 0x2A01

// Operating-system failures
constexpr uint16_t QDB_OSENOENT = 11010;   // 0x2B02
constexpr uint16_t QDB_OSEMFILE = 11012;   // 0x2B04
constexpr uint16_t QDB_OSEACCES = 11013;   // 0x2B05
constexpr uint16_t QDB_OSEBADF = 11014;    // 0x2B06
constexpr uint16_t QDB_OSENOMEM = 11016;   // 0x2B08
constexpr uint16_t QDB_OSENODEV = 11023;   // 0x2B0F
constexpr uint16_t QDB_OSENOTSAM = 11025;  // 0x2B11
constexpr uint16_t QDB_OSUNKNOWN = 11047;  // 0x2B27

// Database server and remote connection
constexpr uint16_t QDB_REMOTECOMMLOST = 11276;      // 0x2C0C
constexpr uint16_t QDB_REMOTEENCRYPTREQ = 11277;    // 0x2C0D
constexpr uint16_t QDB_REMOTEUNKNOWN = 11279;       // 0x2C0F
constexpr uint16_t QDB_REMOTECONNECT = 11280;       // 0x2C10
constexpr uint16_t QDB_REMOTENOLOGIN = 11281;       // 0x2C11
constexpr uint16_t QDB_REMOTEMAXCONNECT = 11282;    // 0x2C12
constexpr uint16_t QDB_REMOTEADDRESSBLOCK = 11283;  // 0x2C13
constexpr uint16_t QDB_REMOTECALLBACK =
    11284;  // 0x2C14  // reply status announcing a server callback; never raised
constexpr uint16_t QDB_REMOTECALLBACKERR = 11285;  // 0x2C15
constexpr uint16_t QDB_REMOTEVERSION = 11286;      // 0x2C16
constexpr uint16_t QDB_REMOTEINVLOGIN = 11287;     // 0x2C17
constexpr uint16_t QDB_REMOTENOTAUTH = 11288;      // 0x2C18
constexpr uint16_t QDB_REMOTENOTADMIN = 11289;     // 0x2C19
constexpr uint16_t QDB_REMOTEINVUSER = 11290;      // 0x2C1A
constexpr uint16_t QDB_REMOTENOUSER = 11291;       // 0x2C1B
constexpr uint16_t QDB_REMOTEDUPUSER = 11292;      // 0x2C1C
constexpr uint16_t QDB_REMOTEINVDB = 11293;        // 0x2C1D
constexpr uint16_t QDB_REMOTENODB = 11294;         // 0x2C1E
constexpr uint16_t QDB_REMOTEDUPDB = 11295;        // 0x2C1F
constexpr uint16_t QDB_REMOTEINVDBUSER = 11296;    // 0x2C20
constexpr uint16_t QDB_REMOTENODBUSER = 11297;     // 0x2C21
constexpr uint16_t QDB_REMOTEDUPDBUSER = 11298;    // 0x2C22
constexpr uint16_t QDB_REMOTEINVPROC = 11299;      // 0x2C23
constexpr uint16_t QDB_REMOTENOPROC = 11300;       // 0x2C24
constexpr uint16_t QDB_REMOTEDUPPROC = 11301;      // 0x2C25
constexpr uint16_t QDB_REMOTEINVPROCUSER = 11302;  // 0x2C26
constexpr uint16_t QDB_REMOTENOPROCUSER = 11303;   // 0x2C27
constexpr uint16_t QDB_REMOTEDUPPROCUSER = 11304;  // 0x2C28
constexpr uint16_t QDB_REMOTEINVEVENT = 11305;     // 0x2C29
constexpr uint16_t QDB_REMOTENOEVENT = 11306;      // 0x2C2A
constexpr uint16_t QDB_REMOTEDUPEVENT = 11307;     // 0x2C2B
constexpr uint16_t QDB_REMOTEINVREQUEST = 11308;   // 0x2C2C
constexpr uint16_t QDB_IMPORTERROR = 11309;        // 0x2C2D
constexpr uint16_t QDB_EXPORTERROR = 11310;        // 0x2C2E
constexpr uint16_t QDB_LOADSTREAMERROR = 11312;    // 0x2C30
constexpr uint16_t QDB_SAVESTREAMERROR = 11313;    // 0x2C31
constexpr uint16_t QDB_TRIGGERERROR = 11314;       // 0x2C32

// SQL
constexpr uint16_t QDB_SQLPARSE = 11949;  // 0x2EAD
constexpr uint16_t QDB_SQLEXEC = 11950;   // 0x2EAE

// Table version and signature
constexpr uint16_t QDB_OLDVERSION = 12035;    // 0x2F03
constexpr uint16_t QDB_BADSIGNATURE = 12036;  // 0x2F04

// Index definition
constexpr uint16_t QDB_SEARCHCOLREQD = 12292;  // 0x3004

// Table creation
constexpr uint16_t QDB_TABLEEXISTS = 13060;  // 0x3304

// Compression
constexpr uint16_t QDB_COMPRESS = 15001;    // 0x3A99
constexpr uint16_t QDB_UNCOMPRESS = 15002;  // 0x3A9A

// Locale support
constexpr uint16_t QDB_CANNOTLOADLDDRV = 15878;  // 0x3E06

}  // namespace qdb
