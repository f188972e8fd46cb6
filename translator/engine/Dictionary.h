#pragma once

// The translation engine. A dictionary file holds the same user-interface
// texts in several languages, one section per language; texts at the same
// position in two sections translate each other:
//
//     {Configuration}
//     Active Language=Deutsch (DEU)      the language texts are translated into
//     Native Language=English (ENG)      the language the host's own texts are in
//     {English (ENG)}
//     &File
//     {Deutsch (DEU)}
//     &Datei
//
// A line from the fourth on that holds both "{" and "}" starts a section (its
// name is the line without its braces and outer blanks); every other line,
// empty ones too, is a text of the current section. A section may
// occur more than once; its texts are then numbered straight through. In a
// text, "\t" and "\n" (backslash sequences) stand for a tab and a line break.
//
// Two languages are kept in memory: record 0 is the target, record 1 the
// language of the texts now on screen. Translation works only while both are
// there. Texts are UTF-8; a file that is not valid UTF-8 is read as
// Windows-1252 (dictionaries of older installations).
//
// GUI thread only (SaveConfiguration may show a message box).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "translator/engine/LanguageTexts.h"

class CDictionary {
public:
    CDictionary();
    ~CDictionary();
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;

    // Loads `path`, which is taken from the current directory when it is not
    // absolute. False for an empty path (nothing changes) or a failed load.
    bool Open(const std::string& path);
    // Loads `path`, or reloads the current file when `path` is empty. A file
    // that cannot be read leaves everything as it was; a file that is not a
    // dictionary leaves the engine empty.
    bool LoadFile(const std::string& path = std::string());
    // Appends a record with the texts of that section (trimmed).
    bool LoadLanguage(const std::string& name);
    // Makes `name` the target; the former target becomes the source, as its
    // texts are on screen once the host has translated its windows. When the
    // new language cannot be read, the pair stays as it was.
    void SetActiveLanguage(const std::string& name);

    // The target's text at the source text's position, escapes expanded; the
    // text itself when it is empty, not found or nothing is loaded.
    std::string Translate(const std::string& text) const;
    // Position of `text` in a record, -1 when absent.
    int FindText(std::size_t record, const std::string& text) const;
    // The comparison form of a text: "\t" sequences dropped, "\n" sequences
    // turned into line feeds.
    static void ApplyEscapes(std::string& text);
    // Index of the first section name that contains `text` (case counts), -1
    // when none does.
    int FindLanguage(const std::string& text) const;

    // Rewrites the file's three header lines with the current target and the
    // native language, keeping every other line, through a temporary file, so
    // that a failure leaves the old file whole. A failure is shown in the
    // file-error message box.
    void SaveConfiguration() const;

    CLanguageTexts* AddRecord(const std::string& name);
    void RemoveRecord(std::size_t index);
    void RemoveAllRecords();
    // `name` is the target's or the source's, case aside.
    bool IsLoadedLanguage(const std::string& name) const;

    std::size_t GetRecordCount() const { return m_arrRecords.size(); }
    const CLanguageTexts& GetRecord(std::size_t index) const { return *m_arrRecords[index]; }
    // Every section name of the file in file order, repeats kept.
    const std::vector<std::string>& GetLanguages() const { return m_arrLanguages; }
    const std::string& GetNativeLanguage() const { return m_strNativeLanguage; }

    const std::string& GetFileName() const { return m_strFileName; }
    void SetFileName(const std::string& path) { m_strFileName = path; }
    void SetFilterSymbol(bool filter) { m_bFilterSymbol = filter; }
    void SetCaseSensitive(bool caseSensitive) { m_bCaseSensitive = caseSensitive; }

private:
    bool ReadHeader(const std::vector<std::string>& lines, std::string& active, std::string& native);
    void ReadSections(const std::vector<std::string>& lines, const std::string& active,
                      const std::string& native);
    bool IsTranslating() const { return m_arrRecords.size() == 2; }

    std::vector<std::unique_ptr<CLanguageTexts>> m_arrRecords;
    std::string m_strFileName;
    std::string m_strNativeLanguage;
    std::vector<std::string> m_arrLanguages;
    bool m_bFilterSymbol = true;
    bool m_bCaseSensitive = false;
};
