#ifndef PIROLDA_APP_COMMANDS_H
#define PIROLDA_APP_COMMANDS_H

#include <wx/event.h>

// Every game input travels as an EvtGameCommand with id MainFrameId; its integer is one
// of these codes, a word code optionally marked CmdSpoken or CmdTyped.
enum CommandCode {
    CmdNotUnderstood = 0,
    CmdRight = 1,       // "jobbra"
    CmdLeft = 2,        // "balra"
    CmdUp = 3,          // "fel"
    CmdDown = 4,        // "le"
    CmdUpAlt = 5,       // "föl"
    CmdOk = 6,          // "rendben"
    CmdYes = 7,         // "igen"
    CmdNo = 8,          // "nem"
    CmdExit = 9,        // "kilépés"
    CmdHelp = 10,       // "súgó"
    CmdHelpAlt = 11,    // "segítség"
    CmdNewGame = 12,    // "új játék"
    CmdMouseDown = 13,
    CmdMouseDoubleClick = 14,
    CmdMouseUp = 15,
    CmdMouseMove = 16,
    CmdMouseDrag = 17,
    CmdMouseLeave = 18,
    CmdEnter = 19,
    CmdSlidesFinished = 20,
    CmdNextState = 21,

    CmdWordMask = 0x3F,
    CmdSpoken = 0x40,
    CmdTyped = 0x80,
    CmdInputMask = 0xC0,
};

// Own event types, in the toolkit's user range (bound by name, never by expression).
const wxEventType EvtRecognizerListening = wxEVT_USER_FIRST + 2;  // 12002
const wxEventType EvtGameCommand = wxEVT_USER_FIRST + 5;          // 12005
// The recogniser lost its capture stream and retries (posted like EvtRecognizerListening).
const wxEventType EvtRecognizerDeaf = wxEVT_USER_FIRST + 6;       // 12006

const int MainFrameId = 6000;
const int TimerId = 10080;
const int GoodbyeTimerId = 10081;

#endif
