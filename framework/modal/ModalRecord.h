#pragma once

// What the modal-loop service showed, as a script records it for a test.

#include <QString>

#include "framework/core/FrameworkDefs.h"

namespace framework {

enum class ModalKind { MessageBox, FileOpen, FileSave, Dialog, Font, Print, PrintSetup };

struct ModalRecord {
    ModalKind kind = ModalKind::MessageBox;
    QString caption;
    QString text;    // a message box's text; a file dialog's initial file name; a font dialog's face
    UINT flags = 0;  // MB_ flags of a message box, OFN_ flags of a file dialog
    UINT helpId = 0;
    int dialogId = 0;
    QString filter;  // file dialogs, as the program wrote it ("Text (*.txt)|*.txt||")
    QString defaultExt;
    int result = 0;           // the answer given
    QString fileName;         // the file chosen (file dialogs ended with IDOK)
    bool unexpected = false;  // no scripted answer fitted; answered like a cancel
};

}  // namespace framework
