/*
 * Builds the terms page on the text-page machinery and answers it once. The constructor lays out
 * one 592 by 444 cell with a two-pixel frame, a large sign and the centred terms. OnCommand turns
 * the first refusal or acceptance into a spoken prompt and a posted CmdNextState. The answered
 * flag then makes every later command a no-op until another state takes over.
 */
#include "dialogue/terms_state.h"

#include "app/commands.h"
#include "app/drawing_objects.h"
#include "app/prompts.h"

namespace {

// Nine blocks divided by lines of one blank; each line is centred by itself.
const char TermsText[] =
    "A Pirolda nevű, beszéddel vezérelt kirakós játékprogramot (a továbbiakban: a Program)\n"
    "a Pirolda készítői hozták létre, és a Program minden joga kizárólag őket illeti.\n"
    " \n"
    "A Program legújabb változata mindig letölthető a Pirolda honlapjáról.\n"
    " \n"
    "  A Programot tilos pénzért eladni, de bárki szabadon másolhatja és továbbadhatja,\n"
    "amennyiben az alábbi feltételek közül mindegyik teljesül:\n"
    " \n"
    ">>a Program továbbadása ingyenes, mindenféle ellenszolgáltatás nélkül történik,<<\n"
    " >>a Program szerzőiként világosan a Pirolda készítői szerepelnek, a honlapjuk megjelölésével,<<\n"
    ">>a Programmal együtt a Pirolda készítőinek tájékoztató fájlja is változatlanul továbbkerül.<<\n"
    " \n"
    "A Program (a tájékoztató fájlt is beleértve) visszafejtése, szétbontása vagy módosítása\n"
    "tilos; ez alól csak a Program veszteségmentes tömörítése képez kivételt.\n"
    " \n"
    "A Pirolda készítői a Programra semmilyen garanciát nem vállalnak, és nem felelnek\n"
    "semmilyen közvetlen vagy közvetett, anyagi vagy egyéb kárért, amely a Program\n"
    "használatából vagy esetleges hibáiból ered.\n"
    "A Programot mindenki kizárólag a saját felelősségére használja.\n"
    " \n"
    "A Program továbbfejlesztésének bármilyen támogatását örömmel és köszönettel fogadjuk.\n"
    "Arról, hogy a Program fejlesztését hogyan támogathatod, a Pirolda honlapján vagy\n"
    "a honlapon megadott e-mail címen tájékozódhatsz.\n"
    " \n"
    "Kérjük, hogy a Program hibáiról, valamint megjegyzéseidről és javaslataidról\n"
    "a honlapon megadott e-mail címen keresztül értesítsd a Pirolda készítőit.\n"
    " \n"
    "JÓ SZÓRAKOZÁST ÉS KELLEMES JÁTÉKOT KÍVÁNUNK!";

const char HintTerms[] = "igen, rendben, nem   (súgó, segítség)";

}

TermsState::TermsState(MainFrame* frame, BoardView* view, Animator* animator,
                       const wxFont* smallFont, const wxFont* hugeFont, const wxFont* normalFont,
                       const wxColour* pinkColour, const wxPen* pinkPen, const wxBrush* pinkBrush)
    : TextPageState(frame, view, animator, smallFont, hugeFont, normalFont, pinkColour, pinkPen,
                    pinkBrush),
      answered(false)
{
    // One cell, no gap and a frame width of 5. This call also drops any items and makes the single
    // unclickable link, so it must come before the AddRect and AddText calls.
    Configure(592, 444, 1, 1, 0, 5);
    AddRect(0, 0, 2, RedPen, RedBrush);
    // The sign is centred 40 pixels above the cell's centre, over the terms text that is centred
    // in the cell.
    AddText(0, wxString::FromUTF8("§"), 0, hugeFont, pinkColour, 0, -40);
    AddText(0, Translated(TermsText), 0, smallFont, wxBLACK, 0, 0);
    SetHint(Translated(HintTerms));
    SetQuestion(Translated("Elfogadod a feltételeket?"));
}

void TermsState::OnCommand(int code, long)
{
    // Leaving the window is no answer: it is dropped without the rejection that other unknown
    // commands get.
    if (answered || code == CmdMouseLeave)
        return;
    // Spoken or typed answers are compared by their word part only, while the double click is
    // matched against the whole code.
    const int word = code & CmdWordMask;
    if (word == CmdNo) {
        SetInfo(Translated("Kár..."));
        SetHint(wxString());
        PlayPrompt("kar.wav");
        // Only a refusal clears next before posting; acceptance leaves next as it was set
        // elsewhere.
        next = nullptr;
        answered = true;
        Post(CmdNextState);
    } else if (word == CmdOk || word == CmdYes || code == CmdMouseDoubleClick ||
               word == CmdEnter) {
        SetInfo(wxString());
        SetHint(wxString());
        PlayPrompt("eljen.wav");
        answered = true;
        Post(CmdNextState);
    } else {
        RejectCommand(code);
    }
}
