#ifndef RLYAPI_H
#define RLYAPI_H

/*
 * The RLY API of librlyapi32.so: the client library of the PLC-network
 * middleware server (kivo-middleware), which it starts on first use and
 * shares with every other client program of the user.
 *
 * Conventions of every function here:
 * - Texts are NUL-terminated UTF-8. Folders use "/".
 * - Every function returns an RLYRESULT (rlyresult.h); none throws, none
 *   keeps a pointer the caller passed in beyond the call.
 * - Any thread may call any function. A thread opens its client instance
 *   with RLYInitialize and closes it with RLYUninitialize; the functions
 *   that reach the middleware server answer 0x8107 on a thread without one
 *   (the configuration-entry, parameter-block and version functions need
 *   none). Handles of projects and PLCs are valid on every thread of the
 *   process while they are open. A handle closed a second time may by then
 *   name what another thread has opened since, and closes that.
 * - Replies, project events and reports run the caller's procedures on the
 *   thread that asked for them, while that thread pumps its message queue
 *   (or waits inside the library); never inside the call that asked. What
 *   such a call needs waits in that queue until then: a thread that never
 *   pumps gives no procedure that the server calls on its own (a project
 *   procedure), and keeps nothing for the one it did not give.
 * - The objects the library hands to the server for a thread (its reply
 *   and event sinks) see their last release on a thread of the library, at
 *   a moment the server chooses, perhaps after the thread's instance has
 *   ended: the library lets them go itself, running no procedure of the
 *   caller, and a client has nothing to do about it.
 * - A program may unload the library (dlclose) once its threads have
 *   ended their instances (RLYUninitialize) and returned from its calls.
 *   From the first RLYInitialize of the process on, the library stays
 *   loaded to the process's end all the same (an unload leaves it in
 *   place, and a new load finds it), as its own threads run its code
 *   for the releases above; before that an unload takes it out.
 * - When the middleware server cannot be started or ends, the functions
 *   answer with the server-unreachable results (0x8007 from RLYInitialize,
 *   0x8107 from the others), and replies still outstanding arrive with
 *   0x8107; nothing waits for ever. A server that lives but does not
 *   answer (busy for longer than 10 s, or stopped by a signal: then within
 *   a few seconds) gives the calls that wait for it the same results and
 *   loses nothing: what was open in it stays open (what the calls asked
 *   for may yet be done), its replies come once it goes on, and from then
 *   on every project and PLC answers as before.
 * - After the server has ended, a thread's next call that needs it starts
 *   a new one, as its first call did; the instance stays open. Projects and
 *   PLCs that were open in the server that ended are lost with it: calls
 *   with their handles answer 0x8107, and closing them succeeds. Close them
 *   before opening them again: the new server may give the same numbers.
 * - Once the process ends (exit(), main's return) while other threads are
 *   inside calls, those calls, and the ones they make after, answer as for
 *   a server that has ended (0x8007 from RLYInitialize, 0x8107 from the
 *   others, closing succeeds) and start nothing: no server, no link to one,
 *   no thread.
 * - A process made by fork() without exec (a daemon, a worker pool) owns
 *   nothing of its parent's library state: its first call starts afresh,
 *   as a program's first call does (RLYInitialize on any of its threads,
 *   the one that forked included, opens a new instance on a link of its
 *   own), and its parent's project and PLC handles are to it what they
 *   are to any other program. Its end, by exit() or _exit(), leaves its
 *   parent's link, projects and PLCs as they are and waits for none of
 *   its parent's threads. A child forked inside a call of the library (by
 *   a procedure the library runs) ends with _exit() or exec, and never
 *   returns into that call.
 * - Every function but the two configuration-entry functions writes its
 *   name, its arguments and its result to the trace channel when the trace
 *   viewer was running when the library was loaded. Secrets passed as
 *   arguments are never written in clear.
 * - Functions marked "not provided" trace their call and answer 0x8017.
 */

#include <stdint.h>

#include "rlyresult.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RLYAPI_BUILDING)
#define RLYAPI __attribute__((visibility("default")))
#else
#define RLYAPI
#endif

/* ---------------------------------------------------------------------------
 * Configuration strings
 *
 * A configuration string is at most RLY_CONFIG_MAX characters: sections
 * "[NAME]" each followed by entries "KEY:VALUE;". A '/' makes the character
 * after it ordinary; names and values written here get a '/' before each of
 * [ ] : ; " and /. Section names and keys match byte for byte, case
 * included; the first section of a name and the first entry of a key count.
 * ------------------------------------------------------------------------- */

#define RLY_CONFIG_MAX 4096
/* A buffer that holds any configuration string with its NUL. */
#define RLY_CONFIG_BUFFER (RLY_CONFIG_MAX + 1)

/*
 * Copies the value of entry lpszKey of section lpszSection, or with
 * lpszKey NULL the whole body of the section exactly as stored, into
 * lpszValue (at most wBufLen - 1 characters and a NUL).
 *
 *   0x0100  done; a missing section or entry gives an empty value
 *   0x8104  the value does not fit; lpszValue is set empty
 *   0x810D  lpszConfig or lpszSection NULL or empty, lpszValue NULL,
 *           wBufLen 0, or lpszKey empty; lpszValue is not touched
 */
RLYAPI RLYRESULT RLYGetConfigEntry(const char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                   char* lpszValue, uint16_t wBufLen);

/*
 * Changes the string lpszConfig in place; the caller's buffer must hold the
 * changed string and its NUL (RLY_CONFIG_BUFFER bytes always do).
 *   key and value:  sets the entry, adding it (and its section) when missing
 *   key, no value:  removes the entry (the section stays)
 *   value, no key:  replaces the whole body of the section with lpszValue
 *                   as given (no escaping), adding the section when missing
 *   neither:        removes the whole section
 * NULL and "" both count as no key or no value.
 *
 *   0x0100  done
 *   0x8104  the changed string would be longer than RLY_CONFIG_MAX; the
 *           string is unchanged
 *   0x810D  lpszConfig NULL, or lpszSection NULL or empty; unchanged
 */
RLYAPI RLYRESULT RLYSetConfigEntry(char* lpszConfig, const char* lpszSection, const char* lpszKey,
                                   const char* lpszValue);

/* ---------------------------------------------------------------------------
 * Parameter blocks: the argument block of a PLC command and of memory and
 * program transfers, and the form in which command replies come back.
 *
 * One contiguous block, little-endian: a marker word 0xFFFF, a length word
 * (the bytes after these four), then sub-blocks back to back, each a struct
 * type word, a data length word n and n data bytes. A block lives in the
 * library's memory: it is made by RLYCreateParameterBlock (or returned by a
 * command), grown by RLYExtendParameterBlock and freed only by
 * RLYDeleteParameterBlock. Its length word never exceeds 65535.
 * ------------------------------------------------------------------------- */

#define RLY_PARAMETER_BLOCK_MARKER 0xFFFFu

typedef struct RLYPARAMETERBLOCK {
    uint16_t wMarker; /* RLY_PARAMETER_BLOCK_MARKER */
    uint16_t wLength; /* bytes of sub-blocks that follow */
} RLYPARAMETERBLOCK;

typedef struct RLYSUBBLOCK {
    uint16_t wStructType;
    uint16_t wLength; /* data bytes that follow */
} RLYSUBBLOCK;

/*
 * Makes a block with one zeroed sub-block of nStructType and nLength data
 * bytes. *lppData receives the block; *lppStruct (when lppStruct is not
 * NULL) its sub-block's first data byte.
 *
 *   0x0000  done
 *   0x8006  no memory
 *   0x800D  lppData NULL, nLength negative, or a block longer than the
 *           length word can say (nLength + 4 > 65535)
 */
RLYAPI RLYRESULT RLYCreateParameterBlock(int32_t nStructType, int32_t nLength, void** lppData,
                                         void** lppStruct);

/*
 * Grows the block *lppData: fCurrent 0 appends a zeroed sub-block of
 * nStructType and nLength data bytes; fCurrent non-zero lengthens the last
 * sub-block's data by nLength zero bytes (nStructType unused). The block
 * moves: *lppData receives the new block and the old one is freed.
 * *lppStruct (when given) receives the last sub-block's first data byte, so
 * new bytes of a lengthened sub-block start at its old data length.
 *
 *   0x0000  done
 *   0x8006  no memory; the old block stays as it was
 *   0x800D  lppData or *lppData NULL, no marker, nLength negative, or a
 *           block that would outgrow the length word; the block is unchanged
 */
RLYAPI RLYRESULT RLYExtendParameterBlock(int32_t nStructType, int32_t nLength, int32_t fCurrent,
                                         void** lppData, void** lppStruct);

/*
 * Frees a block.
 *
 *   0x0000  done
 *   0x800D  lpData NULL or not a block (no marker); nothing is freed
 */
RLYAPI RLYRESULT RLYDeleteParameterBlock(void* lpData);

/* ---------------------------------------------------------------------------
 * Procedures that the caller hands over. lParam is the caller's value,
 * passed back unchanged (an object's address fits).
 * ------------------------------------------------------------------------- */

/* One record of a data list (data exchange); the list is the library's and
 * valid only during the procedure call. */
typedef struct RLYDATA {
    const char* lpszName; /* the point's name, or NULL */
    uint16_t wElements;   /* number of elements */
    uint16_t wDataType;
    uint32_t dwReserved1;   /* set by the server */
    void* lpData;           /* the value's bytes, or NULL */
    uint32_t dwReserved2;   /* set by the server */
    struct RLYDATA* lpNext; /* the next record, NULL at the end */
} RLYDATA;

/* A command's reply: lpResults is the reply's parameter block (valid only
 * during the call) or NULL; wResult its RLYRESULT (a success carries the
 * component RLY_C_DEVICE). Non-zero: the reply was taken. */
typedef int32_t (*RLYCOMMANDPROC)(uint16_t hPLC, uint16_t wCommand, void* lpResults, uint16_t wResult,
                                  intptr_t lParam);
typedef int32_t (*RLYDATAPROC)(RLYDATA* lpData, intptr_t lParam);
typedef void (*RLYPLCMODEPROC)(uint16_t hPLC, uint32_t dwMode, intptr_t lParam);
/* Progress of a transfer: bits 30-31 the phase (0 start, 1 working,
 * 2 finish, 3 error), bits 0-29 the bytes (the error code in the error phase). */
typedef int32_t (*RLYTRANSFERPROC)(uint32_t dwProgress, intptr_t lParam);
/* An item was added to an open project; lpszKey is its key. */
typedef void (*RLYPROJECTPROC)(const char* lpszKey, intptr_t lParam);

/* Enumerations: the texts are valid only during the call; see each
 * enumeration for the value that goes on. */
typedef int32_t (*RLYPLCSENUMPROC)(const char* lpszKey, const char* lpszName, const char* lpszConfig,
                                   const char* lpszComment, intptr_t lParam);
typedef int32_t (*RLYPOINTSENUMPROC)(const char* lpszKey, const char* lpszLogName, const char* lpszPhysAddr,
                                     const char* lpszLogComment, const char* lpszPhysComment,
                                     intptr_t lParam);
typedef int32_t (*RLYNETWORKENUMPROC)(const char* lpszName, const char* lpszDescription, intptr_t lParam);
typedef int32_t (*RLYDEVENUMPROC)(const char* lpszName, intptr_t lParam);
typedef int32_t (*RLYPLCMODEENUMPROC)(uint16_t wMode, const char* lpszDescription, intptr_t lParam);
typedef int32_t (*RLYDATATYPEENUMPROC)(const char* lpszName, uint16_t wDataType, const char* lpszDescription,
                                       intptr_t lParam);
typedef int32_t (*RLYADDRMODIFIERENUMPROC)(const char* lpszName, const char* lpszDescription,
                                           intptr_t lParam);
typedef int32_t (*RLYDEVICEDATAENUMPROC)(const char* lpszName, intptr_t lParam);

/* ---------------------------------------------------------------------------
 * Client instance and system
 * ------------------------------------------------------------------------- */

/*
 * Opens the calling thread's client instance, or counts it up when the
 * thread has one. The first one of the process starts the middleware server
 * when it does not run yet.
 *   0x0000  done
 *   0x8007  the instance cannot be made: the server cannot be started or
 *           reached (a trace line says which); nothing is kept, so a later
 *           call tries again
 */
RLYAPI RLYRESULT RLYInitialize(void);

/*
 * Counts the calling thread's instance down; at 0 it closes the projects it
 * opened and lets the server objects go. The instance never ends under a
 * call of its thread: code that runs inside a call of the library on the
 * same thread may count it down, but not to 0. Inside a call run an
 * enumeration's procedure and whatever runs while a call of the library
 * waits (RLYPLCCommandEx, a dialog of the library): a procedure of a
 * reply, a project event or a report, a handler of the thread's messages,
 * a call Qt queued. A procedure that runs while the thread pumps its own
 * message queue is outside every call: its RLYUninitialize may end the
 * instance.
 *   0x0000  done
 *   0x8007  the thread has no instance, or its count would reach 0 while
 *           another call of the library is in progress on the thread
 *           (this one runs inside it): nothing changes; call again once
 *           that call has returned
 */
RLYAPI RLYRESULT RLYUninitialize(void);

/*
 * *lpdwVersion = the library's version: major in the high word, minor in
 * the low word (at least 0x00020003). Needs no instance; writes no result
 * line.
 *   0x0000  done
 */
RLYAPI RLYRESULT RLYVersion(uint32_t* lpdwVersion);

/* Not provided: 0x8017. */
RLYAPI RLYRESULT RLYConfigSystem(intptr_t hWnd, uint16_t hUser, uint16_t wFlags);

/*
 * One value of the middleware's system configuration: wIndex 0 to 2 give 0;
 * 3 the number of open projects, 4 of open PLCs, 5 of client instances of
 * the server.
 *   0x0500  done; 0x850D lpdzConfig NULL or wIndex above 5;
 *   0x8107  no instance, or the server cannot be reached
 */
RLYAPI RLYRESULT RLYGetSystemConfig(uint16_t wIndex, uint32_t* lpdzConfig);

/*
 * The middleware's folder (its programs), ending in "/".
 *   0x0500  done (an empty text when the middleware is not installed)
 *   0x8004  the path and its NUL do not fit into wBufLen bytes; the buffer
 *           is not touched
 *   0x8107  no instance
 */
RLYAPI RLYRESULT RLYGetSystemPath(char* lpszPath, uint16_t wBufLen);

/* ---------------------------------------------------------------------------
 * Projects. A project is opened by a file name (".rly"), created in memory,
 * or chosen in a file dialog when no name is given. It stays open until
 * RLYCloseProject or until the instance that opened it ends. Two programs
 * that open the same file share it: each hears of the other's changes.
 * Texts of items are at most 1023 characters; item keys at most 6.
 * ------------------------------------------------------------------------- */

/* wMode of RLYOpenProject(Ex): exactly one of the access bits. */
#define RLY_PROJECT_READWRITE 0x0001u
#define RLY_PROJECT_READONLY 0x0002u
#define RLY_PROJECT_CREATE 0x0004u /* a missing file is made (and the dialog is a save dialog) */
#define RLY_PROJECT_MEMORY 0x0100u /* a new project in memory; the name is not used */

/*
 * RLYOpenProjectEx without a project procedure; hWnd is not used.
 */
RLYAPI RLYRESULT RLYOpenProject(intptr_t hWnd, void* lpStorage, char* lpszProjectName, uint16_t wMode,
                                uint16_t* lphProject);

/*
 * Opens a project: in memory (RLY_PROJECT_MEMORY), the file lpszProjectName
 * (made absolute), or the file the user picks when the name is empty. On
 * success (low byte 0) *lphProject receives the handle and a given
 * lpszProjectName (1025 bytes) the file's full path. lpProjectProc (may be
 * NULL) then hears of every item added to the project, on this thread while
 * it pumps its message queue (or waits inside the library), until the
 * project closes: each added item's key waits in that queue until then.
 * Without a procedure nothing waits there.
 * lpStorage (a caller's compound storage) has no counterpart here: 0x8517.
 *   0x0500  done
 *   0x0601  the user cancelled the dialog (*lphProject unchanged)
 *   0x820C  no name, or a name or full path longer than 1024 bytes (it
 *           would not fit the buffer); nothing is opened
 *   0x820D  wMode without exactly one access bit
 *   0x850C  a file title longer than 33 characters
 *   0x850A  the file is not a project; 0x850C it is missing (without
 *           RLY_PROJECT_CREATE). A project that has given every key it
 *           can opens as any other: only adding an item to it answers
 *           0x851E
 *   0x851E  no project handle is left
 *   0x860E  a PLC definition of the project is refused
 *   0x8107  no instance, or the server cannot be reached
 */
RLYAPI RLYRESULT RLYOpenProjectEx(void* lpStorage, char* lpszProjectName, uint16_t wMode,
                                  uint16_t* lphProject, RLYPROJECTPROC lpProjectProc, intptr_t lParam);

/*
 * Closes the project's open PLCs, then the project.
 *   0x0500  done; 0x800F no open project of that handle;
 *   a PLC's result when it refuses to close (the project stays open)
 */
RLYAPI RLYRESULT RLYCloseProject(uint16_t hProject);

/*
 * Saves the project under lpszProjectName (made absolute; asked for in a
 * save dialog when empty), which it keeps from then on; the full path is
 * copied back into lpszProjectName (1025 bytes).
 *   0x0500  done; 0x0601 dialog cancelled; 0x850A the file cannot be
 *   written; 0x8517 lpStorage given; 0x820C a full path longer than 1024
 *   bytes (nothing is saved)
 */
RLYAPI RLYRESULT RLYSaveProjectAs(uint16_t hProject, void* lpStorage, char* lpszProjectName);

/* Shows the middleware's project configuration. 0x0000; 0x810F no such project. */
RLYAPI RLYRESULT RLYConfigProject(uint16_t hProject, uint16_t wFlags);

/*
 * One configuration value of a project: wIndex 0 how many other opens the
 * project has (0 while the caller's is the only one), 1 how many PLC
 * definitions it holds.
 *   0x0500  done; 0x850D lpdwConfig NULL or an unknown index;
 *   0x850F  no such project
 */
RLYAPI RLYRESULT RLYGetProjectConfig(uint16_t hProject, uint16_t wIndex, uint32_t* lpdwConfig);

/*
 * The project file's name without its folder (at most 255 bytes and the
 * NUL), empty for a project in memory.
 *   0x0500  done; 0x800D lpszName NULL; 0x850F no such project
 */
RLYAPI RLYRESULT RLYGetProjectName(uint16_t hProject, char* lpszName);

/*
 * Exactly one of lpszKey and lpszName holds a text: the other receives the
 * key of the named item or the name of the keyed one (when it fits into
 * wBuflen bytes with its NUL), and the given text is rewritten as the
 * project spells it. wType: 0 any item, 2 groups, 3 points.
 *   0x0500  done; 0x850D both or neither given; 0x8004 does not fit (both
 *   buffers untouched); 0x850C / 0x8511 no item of that name / key
 */
RLYAPI RLYRESULT RLYKeyTranslate(uint16_t hProject, char* lpszKey, char* lpszName, uint16_t wBuflen,
                                 uint16_t wType);

/* ---------------------------------------------------------------------------
 * PLC connections, commands and modes
 *
 * A PLC definition of an open project is opened by name, by "!" key, or
 * chosen in the Open PLC dialog (lpszPLCName NULL or empty; a given buffer of
 * 1024 bytes receives the name). wMode: exactly one of 0x1 (read/write) and
 * 0x2 (read only), else 0x800B; 0x4 holds the PLC for this program alone:
 * other programs' commands, mode writes and configuration changes on it then
 * answer 0x8812 until it is closed. Each open has its own handle, which only
 * the program that opened it closes or changes (others get 0x8812).
 * Commands go with a parameter block (or none); their reply comes to
 * lpCommandProc on the calling thread while it pumps (RLYPLCCommand), or is
 * waited for (RLYPLCCommandEx: *lppResults, a block to free with
 * RLYDeleteParameterBlock; 0x801C when the thread is asked to quit while it
 * waits; 0x8107 when no reply came within the PLC's time-out ([NET]TMO,
 * else 2 s) and the server's 10 s more, or the server has gone: replies
 * still outstanding of this thread then come in this call). Results: 0x0800 / 0x0100 (dialog) opened, 0x0601
 * dialog cancelled, 0x850E no such definition, 0x850F no such project, 0x810D not a block, the reply's result
 * (a success carries component 0x0A) or the server's. Configuration buffers hold 4097 bytes. RLYGetPLCMode
 * with a procedure reports every change of the operating mode (0 program, 1 run, 2 monitor, 3 debug) until
 * called with lpdwMode NULL; when the server has gone, a last report of 0xFFFFFFFF (the mode is watched
 * no more) ends it. RLYSetPLCMode takes one of the device's modes (0x880B otherwise), 0xFFFF asks
 * the user (0x0801 cancelled).
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYOpenPLC(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC);
RLYAPI RLYRESULT RLYOpenPLCEx(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC,
                              uint32_t* lpdwRunMode, char* lpszConfiguration);
RLYAPI RLYRESULT RLYChangePLCNode(uint16_t hPLC, uint16_t wNode, uint32_t* lpdwRunMode,
                                  char* lpszConfiguration);
RLYAPI RLYRESULT RLYClosePLC(uint16_t hPLC);
RLYAPI RLYRESULT RLYChangePLCOnline(uint16_t hPLC, const char* lpszNewConfig, char* lpszOldConfig,
                                    uint16_t wNewMode, uint16_t* lpwOldMode);
RLYAPI RLYRESULT RLYPLCCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                               uint16_t wLength, RLYCOMMANDPROC lpCommandProc, intptr_t lParam);
RLYAPI RLYRESULT RLYPLCCommandEx(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                                 RLYPARAMETERBLOCK** lppResults);
RLYAPI RLYRESULT RLYGetPLCMode(uint16_t hPLC, uint32_t* lpdwMode, RLYPLCMODEPROC lpfnPLCModeProc,
                               intptr_t lParam);
RLYAPI RLYRESULT RLYSetPLCMode(uint16_t hPLC, uint16_t wMode);

/* ---------------------------------------------------------------------------
 * PLC and device definitions
 *
 * A definition whose fields are all given is written directly (its key, and
 * the configuration as the middleware writes it, come back); an empty text
 * asks the user in the middleware's dialog and receives what was entered.
 * Buffers: names 1024 bytes, configurations 4097, comments 255, keys 7.
 * Results: 0x0500 written, 0x0600 entered in the dialog, 0x0601 cancelled,
 * 0x800D no device for the configuration, 0x8005 a name another definition
 * has, 0x8011 no such key, 0x8016 read-only project, 0x8018 the PLC is open.
 * Type lists: comma-separated names the middleware knows ("V1_2": every PLC);
 * the list kept comes back in the caller's buffer as far as its text went.
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYAddPLC(uint16_t hProject, char* lpszPLCName, char* lpszConfig, char* lpszComment,
                           char* lpszKey);
RLYAPI RLYRESULT RLYAddDevice(uint16_t hProject, char* lpszDeviceName, char* lpszConfig, char* lpszComment,
                              char* lpszKey);
RLYAPI RLYRESULT RLYChangePLC(uint16_t hProject, const char* lpszKey, char* lpszNewName, char* lpszNewConfig,
                              char* lpszComment);
RLYAPI RLYRESULT RLYChangeDevice(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                 char* lpszNewConfig, char* lpszComment);
RLYAPI RLYRESULT RLYChangePLCEx(uint16_t hProject, const char* lpszKey, char* lpszNewName,
                                char* lpszNewConfig, char* lpszComment, uint16_t wFlags);
RLYAPI RLYRESULT RLYConfigPLC(uint16_t hProject, const char* lpszKey, char* lpszConfig, uint16_t wFlags);
RLYAPI RLYRESULT RLYConfigDevice(uint16_t hProject, const char* lpszKey, char* lpszConfig, uint16_t wFlags);
RLYAPI RLYRESULT RLYDeletePLC(uint16_t hProject, const char* lpszPLCName);
RLYAPI RLYRESULT RLYDeleteDevice(uint16_t hProject, const char* lpszDeviceName);
RLYAPI RLYRESULT RLYConfigDeviceProject(uint16_t hProject, uint16_t wFlags);
RLYAPI RLYRESULT RLYRegisterDeviceTypes(char* lpszDeviceList);
RLYAPI RLYRESULT RLYRegisterNetworkTypes(char* lpszNetworkList);

/* ---------------------------------------------------------------------------
 * PLC information, status and validation
 *
 * RLYValidateAddress rewrites a valid address (buffer of 1049 bytes) in its
 * device's form ("PLC1/B:D100/2/INT"): 0 valid, 2 not a location of the
 * device, 0x8013 no device or not an address. RLYValidateCommand: 0x0800 the
 * device takes the command, 0x0802 it does not, 0x810E no such open PLC.
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYGetOpenPLCInfo(uint16_t hPLC, uint16_t* lphProject, char* lpszKey);
RLYAPI RLYRESULT RLYGetPLCInfo(uint16_t hProject, const char* lpszKey, char* lpszName, char* lpszConfig,
                               char* lpszComment);
RLYAPI RLYRESULT RLYGetPLCStatus(uint16_t hProject, const char* lpszPLC, uint16_t* lpwStatus);
RLYAPI RLYRESULT RLYValidateAddress(uint16_t hProject, char* lpszPhysAddr);
RLYAPI RLYRESULT RLYValidateCommand(uint16_t hPLC, uint16_t wCommand, void* lpParameters, uint16_t wLength);
RLYAPI RLYRESULT RLYValidateLogical(uint16_t hProject, const char* lpszLogName, uint16_t wType);

/* ---------------------------------------------------------------------------
 * Groups, points, item names and users (the four user functions are never
 * provided: 0x8017). A point's address is validated and stored in its
 * device's form (0x8008 when it is not one); a list operation answers its
 * first failure.
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYAddGroup(uint16_t hProject, char* lpszGroupName, char* lpszKey);
RLYAPI RLYRESULT RLYSelectGroup(uint16_t hProject, char* lpszGroupName, uint16_t wFlags);
RLYAPI RLYRESULT RLYDeleteGroup(uint16_t hProject, const char* lpszGroupName);
RLYAPI RLYRESULT RLYChangeGroup(uint16_t hProject, const char* lpszOldGroupName, char* lpszNewGroupName);
RLYAPI RLYRESULT RLYAddPoint(uint16_t hProject, char* lpszLogName, char* lpszPhysAddr, char* lpszLogComment,
                             const char* lpszPhysComment, char* lpszKey);
RLYAPI RLYRESULT RLYChangePoint(uint16_t hProject, const char* lpszKey, char* lpszLogName, char* lpszPhysAddr,
                                char* lpszLogComment, const char* lpszPhysComment);
RLYAPI RLYRESULT RLYDeletePoint(uint16_t hProject, char* lpszPointList);
RLYAPI RLYRESULT RLYGetPhysicalAddress(uint16_t hProject, char* lpszPointList, char* lpszPhysAddr,
                                       uint16_t wBufLen);
RLYAPI RLYRESULT RLYGetPointInfo(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                 char* lpszPhysAddr, char* lpszLogComment, char* lpszPhysComment);
RLYAPI RLYRESULT RLYGetPointStatus(uint16_t hProject, const char* lpszPoint, uint16_t* lpwStatus);
RLYAPI RLYRESULT RLYSelectPoints(uint16_t hProject, char* lpszPointList, uint16_t wBufLen, uint16_t wFlags);
RLYAPI RLYRESULT RLYChangeName(uint16_t hProject, const char* lpszKey, char* lpszNewName);
/* Users: not provided (0x8017). */
RLYAPI RLYRESULT RLYAddUser(intptr_t hWnd, uint16_t hUser, const char* lpszUserName, const char* lpszPassword,
                            uint16_t wAccessLevel);
RLYAPI RLYRESULT RLYDeleteUser(intptr_t hWnd, uint16_t hUser, const char* lpszUserName);
RLYAPI RLYRESULT RLYSelectUser(intptr_t hWnd, const char* lpszUserName, uint16_t* lphUser,
                               uint16_t* lpwAccessLevel);
RLYAPI RLYRESULT RLYGetUserInfo(uint16_t hProject, const char* lpszUserName, uint16_t* lphUser,
                                uint16_t* lpwAccessLevel);

/* ---------------------------------------------------------------------------
 * Enumerations: the procedure is called on the calling thread for each entry
 * before the function returns; 0x0003 (0x0503 for points) when it stopped
 * the walk, 0x8007 when it threw.
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYEnumPLCs(uint16_t hProject, RLYPLCSENUMPROC lpfnPLCsEnumProc, intptr_t lParam);
RLYAPI RLYRESULT RLYEnumPoints(uint16_t hProject, const char* lpszFilter,
                               RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam);
RLYAPI RLYRESULT RLYEnumPointsEx(uint16_t hProject, const char* lpszFilter,
                                 RLYPOINTSENUMPROC lpfnPointsEnumProc, intptr_t lParam);
RLYAPI RLYRESULT RLYEnumNetworkTypes(RLYNETWORKENUMPROC lpfnNetworkEnumProc, intptr_t lParam,
                                     const char* lpszDevice);
RLYAPI RLYRESULT RLYEnumPLCDeviceTypes(RLYDEVENUMPROC lpDevEnumProc, intptr_t lParam);
RLYAPI RLYRESULT RLYEnumPLCModes(RLYPLCMODEENUMPROC lpModeEnumProc, intptr_t lParam, const char* lpszDevice);
RLYAPI RLYRESULT RLYEnumDataTypes(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                  RLYDATATYPEENUMPROC lpfnDataTypeEnumProc, intptr_t lParam);
RLYAPI RLYRESULT RLYEnumModifiers(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                                  RLYADDRMODIFIERENUMPROC lpfnModifierEnumProc, intptr_t lParam);
RLYAPI RLYRESULT RLYEnumDeviceData(uint16_t hPLC, const char* lpszDevice, const char* lpszFilter,
                                   uint16_t wFlags, RLYDEVICEDATAENUMPROC lpfnDeviceDataEnumProc,
                                   intptr_t lParam);

/* ---------------------------------------------------------------------------
 * Clipboard items: points (type 1), groups (2) and devices (3) in the
 * library's clipboard format ("RLY_QF_SERVER_CLIPBOARD_FORMAT", registered
 * by RLYRegisterClipboard, its number from RLYGetClipboardFormat). A
 * rendering (Start, Add item by item, End) makes a block of items that the
 * caller puts on the clipboard itself; an extraction (Start, Extract item
 * 1 to *pNumOfItems, End) reads such a block, placed perhaps by another
 * program, only within its bounds. None of them touches the clipboard. A
 * rendering or extraction belongs to the thread that started it. Texts come
 * out cut at a character boundary to the buffer sizes of the other exports
 * (keys 7, names 1024, configuration strings RLY_CONFIG_BUFFER, comments
 * 255). They need no instance.
 *   0x0000  done
 *   0x800D  RLYGetClipboardFormat without pFormat
 *   0x810D  another NULL argument, or a rendering or extraction the
 *           library did not hand out
 *   0x8106  no format registered yet (rendering), or a block that cannot
 *           be read or is too short for its header (extraction)
 *   0x8107  no memory for the block
 *   0x811E  no item of that number
 *   0x8124  a damaged block: the item or its texts do not fit in it
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYRegisterClipboard(void);
RLYAPI RLYRESULT RLYGetClipboardFormat(uint32_t* pFormat);
RLYAPI RLYRESULT RLYStartClipboardRendering(void** pClipInfo);
RLYAPI RLYRESULT RLYAddItemToClipboard(void** pClipInfo, int32_t ddtType, const char* lpszKey,
                                       const char* lpszItemName, const char* lpszConfig,
                                       const char* lpszComment);
RLYAPI RLYRESULT RLYEndClipboardRendering(void** hGlobal, void* clipInfo);
RLYAPI RLYRESULT RLYStartClipboardExtraction(void* hGlobal, int32_t* pNumOfItems, int32_t* pNumOfPoints,
                                             int32_t* pNumOfGroups, int32_t* pNumOfDevices, void** pClipInfo);
RLYAPI RLYRESULT RLYExtractItemFromClipboard(void* pClipInfo, int32_t nItem, int32_t* pddType, char* lpszKey,
                                             char* lpszItemName, char* lpszConfig, char* lpszComment);
RLYAPI RLYRESULT RLYEndClipboardExtraction(void* hGlobal);

/* ---------------------------------------------------------------------------
 * Physical addresses: PLC "/" [modifier ":"] location "/" count ["/" type];
 * 0x800D for anything that is not one. Buffers: addresses 1049 bytes, PLC
 * names 1001, modifiers 3, locations 35.
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYMakePhysicalAddress(const char* lpszPLCName, const char* lpszModifier,
                                        const char* lpszDataLocation, uint16_t wElements,
                                        uint16_t wInternalDataType, char* lpszAddress);
RLYAPI RLYRESULT RLYSplitPhysicalAddress(const char* lpszAddress, char* lpszPLCName, char* lpszModifier,
                                         char* lpszDataLocation, uint16_t* lpwElements,
                                         uint16_t* lpwInternalDataType, uint16_t* lpwExternalDataType);

/* ---------------------------------------------------------------------------
 * Data exchange: points are read once, repeatedly or on change, and
 * written; their values and completions come to lpDataProc on the calling
 * thread. RLYSetData answers the first failure of its list.
 *
 * Transfers: memory from lpszStartAddress ("[area:]address[/suffix]") of
 * the open PLC hPLC, lLength bytes from lOffset, to or from either a file
 * or the caller's buffer lpbData (one of the two); programs between the
 * PC file and the PLC's program name. They are started and answered at
 * once; progress and the end come to the RLYTRANSFERPROC on the calling
 * thread, and an upload into a buffer writes only lpbData[lOffset ..
 * lOffset + lLength). Before a transfer into the DM area, PLCs of the
 * K20H family with expansion memory are asked how many banks they hold.
 *   0x0000  started
 *   0x8208  no start address, or one whose parts do not fit their fields
 *   0x820D  both or neither of a file and a buffer
 *   0x810D  a negative offset or a length that is not positive or runs
 *           past 2^31; a mask length without a mask; a PLC program name
 *           of 260 bytes or more
 *   0x810A  a memory download's file that cannot be read, or a program
 *           upload's existing target file that cannot be written
 *   0x880A  a memory upload's target file that cannot be written
 *   0x820A  no PC file for a program, or a program download's file that
 *           cannot be read
 *   0x880E  no such open PLC, or no device component for its device
 *   0x8808  an address the PLC's device does not accept for the length
 *   0x8106  no memory for the request
 *   otherwise the server's answer to the start
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYGetData(uint16_t hProject, const char* lpszPointList, uint16_t wInterval,
                            uint16_t wAccess, RLYDATAPROC lpDataProc, intptr_t lParam);
RLYAPI RLYRESULT RLYSetData(uint16_t hProject, RLYDATA* lpData, RLYDATAPROC lpDataProc, intptr_t lParam);
RLYAPI RLYRESULT RLYDownloadMemory(uint16_t hPLC, const char* lpszStartAddress, const char* lpszFilename,
                                   uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                                   RLYTRANSFERPROC lpDownlProc, intptr_t lParam);
RLYAPI RLYRESULT RLYUploadMemory(uint16_t hPLC, const char* lpszStartAddress, const char* lpszFilename,
                                 uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                                 RLYTRANSFERPROC lpfnUplProc, intptr_t lParam);
RLYAPI RLYRESULT RLYDownloadProgram(uint16_t hPLC, const char* lpszSrcFilename, const char* lpszDestFilename,
                                    uint8_t* lpEndmask, uint16_t wMasklen, RLYTRANSFERPROC lpDownlProc,
                                    intptr_t lParam);
RLYAPI RLYRESULT RLYUploadProgram(uint16_t hPLC, const char* lpszSrcFilename, const char* lpszDestFilename,
                                  uint8_t* lpEndmask, uint16_t wMasklen, RLYTRANSFERPROC lpfnUplProc,
                                  intptr_t lParam);

/* ---------------------------------------------------------------------------
 * Middleware information and statistics
 *
 * RLYShowInfo shows the library's information dialog (the library's and
 * the middleware's files and versions) and answers when it closes: 0 by
 * OK, 0x0001 otherwise (always so in a program without the framework).
 * RLYShowStatistics shows (fShow non-zero) or closes the middleware's
 * statistics program (kivo-middleware-stats beside the server), starting
 * it when it does not run: 0 done, 0x8006 it could not be started, 0x8107
 * no instance on this thread.
 * ------------------------------------------------------------------------- */

RLYAPI RLYRESULT RLYShowInfo(intptr_t hWnd);
RLYAPI RLYRESULT RLYShowStatistics(intptr_t hWnd, int32_t fShow);

#ifdef __cplusplus
}
#endif

#endif /* RLYAPI_H */
