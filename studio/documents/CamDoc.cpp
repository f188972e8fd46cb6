/*
 * Loads and saves the project's cam profiles by handing the document's own list to the section
 * reader and writer, and warns after loading about profiles outside the limits.
 */
#include "studio/documents/CamDoc.h"

#include "framework/dialogs/MessageBox.h"
#include "studio/documents/CamSections.h"
#include "studio/support/Translate.h"

CCamProfile* CCamDoc::InsertProfileSorted(int nNumber, int nType, std::unique_ptr<CCamProfile> profile) {
    // Without the leading :: the member would hide the free function of the same name.
    return ::InsertProfileSorted(m_arrProfiles, nNumber, nType, std::move(profile));
}

bool CCamDoc::OnOpenDocument(const QString& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    ReadCamProject(path, m_arrProfiles);
    // Faults give a warning and nothing more; opening still succeeds.
    if (const QStringList faults = CamFaultReport(m_arrProfiles); !faults.isEmpty())
        AfxMessageBox(TranslateString("These cam profiles are outside the limits of the cam editor and the "
                                      "drive; they are kept as they are:") +
                          "\n" + faults.join('\n'),
                      MB_OK | MB_ICONWARNING);
    return true;
}

bool CCamDoc::OnSaveDocument(const QString& path) {
    return WriteCamProject(path, m_arrProfiles);
}
