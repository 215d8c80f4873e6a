#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quillmar::core {

enum class OutputMode { None, Raw, Rtf, Pdf };

// The settings of one of the five spooler slots. The window's tab mirrors it; every consumer
// reads the values here at the moment it needs them (the files' status rows are the
// engine's, see StatusRows). A setter that changes a stored field emits
// changed(), which the settings turn into a save (except while loading).
class SpoolerSlot : public QObject
{
    Q_OBJECT
public:
    // A new slot holds the defaults of a slot missing from the settings file.
    SpoolerSlot(int number, QObject* parent = nullptr);

    // Defaults of the stored fields. The folders follow the platform: the root of drive C
    // and C:\Temp on Windows, "/" and "/tmp" elsewhere.
    static QString defaultFolder();
    static QString defaultPdfFolder();
    static bool defaultActive(int number) { return number == 1; }
    static constexpr OutputMode DefaultOutputMode = OutputMode::Raw;
    static constexpr double DefaultFontSize = 11.0;
    static QString defaultOrientation() { return QStringLiteral("Staand"); }
    static QString defaultFontName() { return QStringLiteral("Courier New"); }
    // How the spool text is read in the formatted modes: its code page, how its control
    // codes are read ("PCL", "ESCP" or "Tekst"), and the lines that fill a sheet (0: the
    // font's own line height).
    static constexpr int DefaultCodePage = 1252;
    static QStringList codePageChoices();
    static QStringList emulationChoices();
    static QString defaultEmulation() { return QStringLiteral("PCL"); }
    static constexpr int MaxLinesPerPage = 500;

    int number() const { return m_number; }

    // Stored fields.
    QString folder() const { return m_folder; }
    QString pdfFolder() const { return m_pdfFolder; }
    QString printer() const { return m_printer; }
    bool active() const { return m_active; }
    OutputMode outputMode() const { return m_outputMode; }
    QString paper() const { return m_paper; }
    QString bin() const { return m_bin; }
    QString orientation() const { return m_orientation; }
    double fontSize() const { return m_fontSize; }
    QString fontName() const { return m_fontName; }
    int codePage() const { return m_codePage; }
    QString emulation() const { return m_emulation; }
    int linesPerPage() const { return m_linesPerPage; }
    // Each ready file is shown in a preview first, and printed only as the user decides there.
    bool preview() const { return m_preview; }
    // Each ready file asks the user for its printer and copies first.
    bool choosePrinter() const { return m_choosePrinter; }
    // Whether a ready file waits for the user (one of the two above).
    bool asksUser() const { return m_preview || m_choosePrinter; }

    void setFolder(const QString& folder);
    void setPdfFolder(const QString& folder);
    void setPrinter(const QString& printer);
    void setActive(bool active);
    void setOutputMode(OutputMode mode);
    // The three stored mode flags act like radio buttons: an on flag selects its mode,
    // an off flag deselects only its own mode.
    void applyModeFlag(OutputMode mode, bool on);
    void setPaper(const QString& paper);
    void setBin(const QString& bin);
    void setOrientation(const QString& orientation);
    void setFontSize(double size);
    void setFontName(const QString& name);
    // A code page or emulation not among the choices, and a number of lines outside 0 to
    // MaxLinesPerPage, give the default.
    void setCodePage(int codePage);
    void setEmulation(const QString& emulation);
    void setLinesPerPage(int lines);
    void setPreview(bool on);
    void setChoosePrinter(bool on);

    // Choices offered for paper and paper source; they follow the slot's printer.
    QStringList paperChoices() const { return m_paperChoices; }
    QStringList binChoices() const { return m_binChoices; }
    void setPaperChoices(const QStringList& names);
    void setBinChoices(const QStringList& names);

Q_SIGNALS:
    void changed(); // any stored field
    void printerChanged(const QString& printer);
    void outputModeChanged(OutputMode mode);
    void choicesChanged(); // paper or paper-source choices

private:
    template <typename T> bool assign(T& field, const T& value);

    int m_number;
    QString m_folder;
    QString m_pdfFolder;
    QString m_printer;
    bool m_active;
    OutputMode m_outputMode = DefaultOutputMode;
    QString m_paper;
    QString m_bin;
    QString m_orientation;
    double m_fontSize = DefaultFontSize;
    QString m_fontName;
    int m_codePage = DefaultCodePage;
    QString m_emulation;
    int m_linesPerPage = 0;
    bool m_preview = false;
    bool m_choosePrinter = false;
    QStringList m_paperChoices;
    QStringList m_binChoices;
};

} // namespace quillmar::core
