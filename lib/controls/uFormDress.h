#pragma once
// The form dressing of the library's dialogs: caption translation and the configured
// colours, applied to a form's controls each time it shows.
#include <QColor>
#include <QString>

class QWidget;

namespace qj::controls {

/// The dressing unit's language mode: 3 turns captions into traditional Chinese (BIG5); every
/// other value leaves them as they are. Starts at 0; nothing in this system changes it.
extern int LanguageMode;

/// Text converted to BIG5 (traditional characters) when LanguageMode is 3, else unchanged.
QString TranslateCaption(const QString &text);

/// Text converted from GB2312 to BIG5 with the library's converter (GbToBig5). Also
/// called by the standard controls, which convert their own captions in language mode 2.
QString ConvertCaptionToBig5(const QString &text);

/// The language mode a standard control last saw: when its caption is set while the mode has
/// changed since, the control takes the new mode and, in mode 2, shows its caption in traditional
/// characters. (The mode stays 0 in this system: captions pass unchanged.)
class TXJLanguageMemory {
public:
    /// The caption to show for a caption being set.
    QString Apply(const QString &caption);
    int Mode() const { return m_mode; }

private:
    int m_mode = 0;
};

/// What the dressing reads from the library data module's settings component.
struct TXJDressSettings {
    QColor LineColor;  // lines of grids, labelled edits and labelled combo boxes
    QColor LabelColor; // replaces the design-time colour marker clGreen
};

/// The library data module's settings, or null while it is not assigned (this system never
/// assigns it). Without them the rules that need them leave colours as they are (our choice).
const TXJDressSettings *DressSettings();
/// Installs (or, with null, removes) the settings; the caller keeps them alive.
void SetDressSettings(const TXJDressSettings *settings);

/// What a control that dresses itself is given.
struct TXJDressContext {
    const TXJDressSettings *settings = nullptr; // null: no library data module
    QString translate(const QString &text) const { return TranslateCaption(text); }
};

/// Implemented by the library's own controls that have a dressing rule of their own (the data
/// grid, the labelled edit and combo box, the wizard tree, the outlook bar, the vertical grid):
/// DressForm hands them the context instead of applying a generic rule.
class IXJDressable {
public:
    virtual ~IXJDressable() = default;
    /// Applies this control's rule of the dressing (translate its captions, take the configured
    /// colours where its colour marker is set).
    virtual void DressControl(const TXJDressContext &context) = 0;
};

/// Dresses a form: its caption, then every control and action it holds, in creation order, by
/// the first matching rule: a control implementing IXJDressable dresses itself; a label has its
/// text translated and a clGreen background replaced by the label colour; a button, check box or
/// group box, an action (menu item) and the pages of a tab widget have their captions translated;
/// anything else is left alone.
void DressForm(QWidget &form);

} // namespace qj::controls
