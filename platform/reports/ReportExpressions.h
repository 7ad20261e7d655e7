#pragma once
// The expressions of one report run: the [ ... ] parts of texts and the expression objects,
// compiled once per object, evaluated against the record and page being laid out, their
// aggregates fed on every record of the data band.
#include "platform/reports/ReportExpr.h"
#include "platform/reports/ReportTemplate.h"

#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class TRMReport;

namespace qj::reports {

class ReportExpressions : public ExprEnvironment {
public:
    explicit ReportExpressions(const TRMReport &report);

    /// The record and page the next values are for.
    void setPosition(int row, int page);
    /// The text with each [expression] or [expression:format] replaced by its value. A text
    /// of an object keeps its compiled parts (owner given), so aggregates in it run on.
    QString expand(const QString &text, const void *owner = nullptr);
    /// The printed text of an expression object (its value through its mask); an object that
    /// resets after print starts its aggregates again. kind, when given, receives the kind of
    /// the value printed.
    QString expressionText(const ReportObject &object, TQREvResult::Kind *kind = nullptr);
    /// One record of the data band: every aggregate takes it. With spans, a record is printed
    /// once per span: the aggregates of a span's bands take it in that span, those of the shared
    /// bands (page header, page footer, summary) in the first.
    void dataAdvance(int row, int span = 0);
    /// The span being printed (0 based), the page within it and the number of spans; the
    /// page count of a first pass (0: not measured).
    void setSpan(int span, int spanPage, int spanCount);
    void setMeasuredPageCount(int pages) { m_measuredPages = pages; }
    /// The group expression's value for a record, as text (groups change where it changes).
    QString groupValue(const ReportBand &band, int row);

    std::optional<TQREvResult> fieldValue(const QString &name) const override;
    std::optional<TQREvResult> systemValue(const QString &name, const QString &raw) const override;
    ReportRunValues runValues() const override;

    /// The value formatted by a mask: numbers by the mask, a text of a number when the mask is
    /// not made of blanks, commas and digits only (its blanks around kept), Booleans
    /// "True"/"False", an error its text.
    static QString maskedText(const TQREvResult &value, const QString &mask);
    /// Stands for the page count in a text until the last page is known.
    static QString pagesToken();
    /// Whether a text of this run printed the page count token (its pages wait for the last).
    bool printedPagesToken() const { return m_pagesTokenPrinted; }

private:
    struct Part {
        QString literal; // text before the expression
        bool hasExpression = false;
        TQREvaluator evaluator;
        QString format;
    };
    struct Compiled {
        std::vector<Part> parts;
        QString tail;
    };
    Compiled compile(const QString &text);
    QString partText(const Part &part);

    const TRMReport &m_report;
    int m_row = 0;
    int m_page = 1;
    int m_span = 0;
    int m_spanPage = 1;
    int m_spanCount = 1;
    int m_measuredPages = 0;
    mutable bool m_pagesTokenPrinted = false;
    std::unordered_map<const void *, int> m_spanOf; // owner -> span of its band
    std::unordered_map<const void *, std::unique_ptr<TQREvaluator>> m_groups;
    QString m_format; // the format of the part being evaluated (#Date:yyyy ...)
    std::unordered_map<const void *, std::unique_ptr<Compiled>> m_texts;
    std::unordered_map<const void *, std::unique_ptr<TQREvaluator>> m_objects;
};

} // namespace qj::reports
