#pragma once
// The labelled data-aware edit and combo box (unit uXJLabelEdit): each carries its own caption
// label to its left, which follows it (parent, visibility, enabled state) wherever it goes.
#include "uFormDress.h"
#include "uXJDBComboBoxs.h"
#include "uXJDBCtrls.h"

#include <QLabel>
#include <QPointer>

namespace qj::controls {

/// The label handling shared by the two labelled controls.
class TXJControlLabel : public QObject {
    Q_OBJECT
public:
    /// Makes the label (font copied, colour clGreen, transparent, sized to its text).
    explicit TXJControlLabel(QWidget *control);
    ~TXJControlLabel() override;

    QLabel *Label() const { return m_label; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    /// The label's font colour; clGreen without a label.
    QColor Color() const;
    void SetColor(const QColor &color);
    /// Right edge at the control's left, 2 pixels lower, the control's height.
    void Place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    QPointer<QLabel> m_label;
    QString m_caption;
};

class tXJDBLabelEdit : public TXJDBEDIT, public IXJDressable {
    Q_OBJECT
public:
    explicit tXJDBLabelEdit(QWidget *parent = nullptr);
    QLabel *EditLabel() const { return m_label.Label(); }
    QString LabelCaption() const { return m_label.Caption(); }
    void SetLabelCaption(const QString &caption) { m_label.SetCaption(caption); }
    QColor LabelColor() const { return m_label.Color(); }
    void SetLabelColor(const QColor &color) { m_label.SetColor(color); }
    /// The configured label colour replaces clGreen; the caption is translated while the edit is
    /// bound to no data source.
    void DressControl(const TXJDressContext &context) override;

private:
    TXJControlLabel m_label;
};

class TXJDBLabelComboBox : public TXJDBComboBox, public IXJDressable {
    Q_OBJECT
public:
    explicit TXJDBLabelComboBox(QWidget *parent = nullptr);
    QLabel *EditLabel() const { return m_label.Label(); }
    QString LabelCaption() const { return m_label.Caption(); }
    void SetLabelCaption(const QString &caption) { m_label.SetCaption(caption); }
    QColor LabelColor() const { return m_label.Color(); }
    void SetLabelColor(const QColor &color) { m_label.SetColor(color); }
    /// The configured line colour, the configured label colour for clGreen, the caption
    /// translated.
    void DressControl(const TXJDressContext &context) override;

private:
    TXJControlLabel m_label;
};

} // namespace qj::controls
