#pragma once

// A program's document: the data behind its views, with a file name, a
// title and a modified flag. It serves File Save and File Save As; a save
// serialises into memory and replaces the file at once. A document that
// gets a path goes to the application's recent-file list.
//
// GUI thread only.

#include <QString>
#include <vector>

#include "framework/command/CmdTarget.h"

class CArchive;
class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return m_strTitle; }
    // Also the title of its frames where they show it.
    void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // Also sets the title to the file's name.
    void SetPathName(const QString& path, bool bAddToMRU = true);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    virtual void DeleteContents();
    virtual void Serialize(CArchive& ar);
    // Destroys the document's frames and deletes the document through its
    // template.
    virtual void OnCloseDocument();

    // Asks whether to save changes (Yes, No, Cancel); false when the user
    // cancelled or the save failed.
    virtual bool SaveModified();
    // Saves under `path`, or under a name the user chooses when it is empty.
    bool DoSave(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();

private:
    friend class CDocTemplate;

    CDocTemplate* m_pDocTemplate = nullptr;
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    std::vector<CView*> m_views;
};
