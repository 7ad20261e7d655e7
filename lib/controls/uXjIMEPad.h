#pragma once
// TXjIMEPad: the candidate list shown under an edit or a grid cell while the operator types
// (unit uXjIMEPad). It is a list, not an input method: its rows come from its owner's handler,
// it turns no keys into characters and it never takes the focus from the edit it serves.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace qj::controls {

class TXjIMEPad : public QWidget {
    Q_OBJECT
public:
    /// At most this many candidates are shown.
    static constexpr int MaxRows = 8;
    static constexpr int RowHeight = 20;
    static constexpr int Margin = 3;

    /// A hidden pad of 200 × 190 in "宋体" 9 points.
    explicit TXjIMEPad(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    /// The edit it serves; unset, the parent widget stands for it.
    QWidget *EditControl() const { return m_editControl; }
    void SetEditControl(QWidget *edit) { m_editControl = edit; }
    QStringList Candidates() const { return m_candidates; }
    void SetCandidates(const QStringList &candidates);
    void ClearCandidates() { SetCandidates({}); }
    /// The number of rows drawn: the candidates, at most eight.
    int RowCount() const { return int(qMin<qsizetype>(m_candidates.size(), MaxRows)); }
    /// The highlighted row, from 1 (0: none chosen).
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    /// The row under a point of the pad: 1 for the first candidate drawn, 0 outside the rows.
    int RowAt(const QPoint &pos) const;
    /// The rectangle of a row (1-based).
    QRect RowRect(int row) const;
    /// The text drawn on a row: "·n: text".
    QString RowText(int row) const;

    /// Sizes the pad to its widest candidate (GBK width + 50) and, when it is hidden and has
    /// candidates, shows it at the parent's client point (x, y); without candidates it hides. A
    /// pad that would leave the screen at the bottom goes above the edit, at the right it moves
    /// left. A pad already showing stays where it is.
    void ShowAt(int x, int y);

    /// Called when the operator presses the mouse on the pad, after the pad has hidden.
    std::function<void(TXjIMEPad *pad)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    QPointer<QWidget> m_editControl;
    QStringList m_candidates;
    int m_itemIndex = 1;
};

} // namespace qj::controls
