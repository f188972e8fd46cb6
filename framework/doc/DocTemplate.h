#pragma once

// A document template joins a document class, its frame class and its view
// class, with the document string that names them: "window title\ndocument
// name\nnew-file name\nfilter name\nfilter extension\nfile type id\nfile
// type name".
//
//     app.AddDocTemplate(CSingleDocTemplate::Make<CTraceMonDoc, CMainFrame, CTraceMonView>(
//         IDR_MAINFRAME, "QF-Server 2.0 tracemon\n\nDebug\nDebug Files (*.txt)\n.txt\n..."));
//
// Without a document string (Make with the resource id alone) the template
// takes the string resource of its id.
//
// The single-document template keeps one document, one frame and one view:
// File New and File Open reuse them. The multiple-document template
// (MultiDocTemplate.h) makes a document with a child frame for each.
//
// GUI thread only.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/command/CmdTarget.h"

class CDocument;
class CFrameWnd;
class CView;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*()>;

    CDocTemplate(UINT nIDResource, const QString& docStrings, DocumentFactory makeDocument,
                 FrameFactory makeFrame, ViewFactory makeView);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    QString GetDocString(DocStringIndex index) const;
    // "Filter name|*.ext|All Files (*.*)|*.*||" and the extension without its dot.
    QString GetFileFilter() const;
    QString GetDefaultExt() const;

    // A new document (empty path) or the file; null when that failed.
    virtual CDocument* OpenDocumentFile(const QString& path, bool bMakeVisible = true) = 0;
    // Closes every document with its frames, without asking.
    virtual void CloseAllDocuments(bool bEndSession = false) = 0;
    // The open documents.
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    // Forgets and deletes a closed document.
    virtual void RemoveDocument(CDocument* pDoc) = 0;
    // Asks every modified document whether to save it; false when the user
    // cancelled.
    bool SaveAllModified();

protected:
    // A template of kind `Template` whose documents are `Doc`, shown in a
    // `Frame` with a `View`.
    template <class Template, class Doc, class Frame, class View>
    static std::unique_ptr<Template> MakeTemplate(UINT nIDResource, const QString& docStrings) {
        return std::make_unique<Template>(
            nIDResource, docStrings, [] { return std::make_unique<Doc>(); }, [] { return new Frame; },
            [] { return new View; });
    }

    std::unique_ptr<CDocument> CreateNewDocument();
    // The frame with its view on `pDoc`; null when the frame's creation
    // failed. An MDI child frame goes into the main window.
    CFrameWnd* CreateNewFrame(CDocument* pDoc);

private:
    UINT m_nIDResource;
    QStringList m_docStrings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    template <class Doc, class Frame, class View>
    static std::unique_ptr<CSingleDocTemplate> Make(UINT nIDResource, const QString& docStrings = QString()) {
        return MakeTemplate<CSingleDocTemplate, Doc, Frame, View>(nIDResource, docStrings);
    }

    CDocument* OpenDocumentFile(const QString& path, bool bMakeVisible = true) override;
    void CloseAllDocuments(bool bEndSession = false) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* GetDocument() const { return m_pDocument.get(); }

private:
    std::unique_ptr<CDocument> m_pDocument;
    QPointer<CFrameWnd> m_pFrame;
};
