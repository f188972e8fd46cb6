#ifndef KIVO_VIRTUAL_PLC_API_H
#define KIVO_VIRTUAL_PLC_API_H

/*
 * libkivo_virtualplc.so: PLCs that live in the middleware server's process,
 * for tests and for working without a PLC network. The server loads the
 * library by absolute path and reaches a PLC whose configuration string
 * names a virtual port ([DRVR]PORT:VIRTUAL<n>) through these functions.
 *
 * A virtual port is a network of the type [NET]NET names. Its PLCs are
 * found by [ADDRESS]DNA (network number) and [ADDRESS]DA1 (node; 0 or none
 * is the PLC at the port itself, always there). Entries of the section
 * [VPLC] describe the network: NODES:<list> the nodes present besides the
 * port's own ("1-4,9"; 1-4 when not given), DEV<n>:<device key> the device
 * at node n (else the [DEV]DEV of the first configuration that reached the
 * network). A command to a node that is not present is
 * never answered. A PLC keeps its memory, operating mode and device from
 * its first open for as long as the library is loaded, whoever opens it.
 *
 * A PLC answers the commands the middleware's device catalogue lets its
 * device take and this library models (middleware/devices/PlcCommands.h:
 * status 19, identification 20, memory information 212, memory read and
 * write 257 and 258, program read and write 259 and 260, operating mode
 * 1025); every other command gets the answer "invalid command" (0x8A09).
 * PLCs of the K20H family (but the plain K20H) continue their DM area with
 * expansion banks of 1000 words from DM7000: [VPLC]EM:<banks> of the first
 * open, 2 when not given. A PLC's program area holds [VPLC]UM:<bytes>
 * (128 KiB when not given). Two commands exist for tests:
 *   command 0xF000  answers with the block it was sent
 *   command 0xF001  the request's first sub-block holds a 32-bit count n;
 *                   the answer is a block with one sub-block of type 1 and
 *                   n data bytes (0, 1, 2, ... 255, 0, ...); n <= 65528
 *
 * A PLC's serial units pass the raw command (478) on to CompoWay/F devices
 * on serial lines that [VPLC]SERIAL<unit address> names (see
 * simulators/plc/SerialGateways.h). Such an answer comes later: the
 * command's answer says KIVO_VPLC_LATER, and the procedure given to
 * KivoVirtualPlcOpen receives it with the same ticket, once, on a thread of
 * the library, never after KivoVirtualPlcClose returned (a PLC closed first
 * gives none).
 *
 * Fault switches, entries of the section [VPLC] of the configuration string:
 *   DELAY:<ms>      answer after this many milliseconds
 *   SILENT:1        never answer
 *   REFUSE:<hex>    answer with this RLYRESULT and no block
 *   GARBLE:1        answer with a block whose marker is wrong
 *   STOPAFTER:<n>   answer n commands of this open, then stop answering
 *                   (and do nothing with what comes)
 *
 * Results are RLYRESULT values; 0 is the PLC's success. Not thread-safe:
 * one thread uses the library (later answers come from the library's own
 * threads).
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KivoVirtualPlc KivoVirtualPlc;

/* nDelayMs of an answer that comes later, to the PLC's later procedure. */
#define KIVO_VPLC_LATER (-2)

typedef struct KivoVirtualPlcAnswer {
    uint16_t wResult;  /* the PLC's RLYRESULT */
    int32_t nDelayMs;  /* when to deliver it; -1: never; KIVO_VPLC_LATER */
    uint32_t dwSize;   /* bytes of lpBlock */
    uint8_t* lpBlock;  /* the answer's parameter block, or NULL; free with KivoVirtualPlcFreeAnswer */
    uint32_t dwTicket; /* of an answer that comes later; 0 otherwise */
} KivoVirtualPlcAnswer;

/* Takes an answer given later; the answer (and its block) is the caller's. */
typedef void (*KivoVirtualPlcLater)(void* lpContext, KivoVirtualPlcAnswer* lpAnswer);

/* A PLC for its configuration string (UTF-8); NULL when it names no virtual
 * port. lpfnLater (may be NULL: later answers are then dropped) receives
 * the answers that come later, with lpContext. */
KivoVirtualPlc* KivoVirtualPlcOpen(const char* lpszConfig, KivoVirtualPlcLater lpfnLater, void* lpContext);
/* Later answers still awaited are dropped; the PLC's lines close. */
void KivoVirtualPlcClose(KivoVirtualPlc* plc);
/* Which PLC it is: the same text for every open of one PLC ("VIRTUAL1/0/3"). */
const char* KivoVirtualPlcResource(const KivoVirtualPlc* plc);
/* Answers one command; lpBlock may be NULL when dwSize is 0. Returns 0. */
int KivoVirtualPlcCommand(KivoVirtualPlc* plc, uint16_t wCommand, const uint8_t* lpBlock, uint32_t dwSize,
                          KivoVirtualPlcAnswer* answer);
void KivoVirtualPlcFreeAnswer(KivoVirtualPlcAnswer* answer);

#ifdef __cplusplus
}
#endif

#endif /* KIVO_VIRTUAL_PLC_API_H */
