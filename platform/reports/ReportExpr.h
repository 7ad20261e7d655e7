#pragma once
// The report expression language: literals, field references, arithmetic, string joining,
// comparisons, AND/OR/NOT, IF, the running aggregates SUM, COUNT, MAX, MIN and AVERAGE, and the
// functions registered by name (RegisterReportFunction). Templates print their [ ... ] parts and
// their expression objects through it; the grid printing unit adds its functions at start.
#include "platform/db/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qj::reports {

/// A value of the language. Strings hold at most 255 GBK bytes (cut at a whole character);
/// a float that came from money keeps the exact Currency beside its double.
struct TQREvResult {
    enum class Kind { Integer, Float, String, Boolean, Error };
    Kind kind = Kind::Error;
    qint32 intResult = 0;
    double dblResult = 0;
    bool exact = false; // Float: money, currency holds the exact value
    qj::db::Currency currency;
    QString strResult; // String: the text; Error: the error's text
    bool booResult = false;

    static TQREvResult integer(qint64 value);
    static TQREvResult number(double value);
    static TQREvResult money(qj::db::Currency value);
    static TQREvResult string(const QString &value);
    static TQREvResult boolean(bool value);
    static TQREvResult error(const QString &text = {});

    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
    bool isError() const { return kind == Kind::Error; }
    double toDouble() const { return kind == Kind::Integer ? double(intResult) : dblResult; }
    /// The value as text: numbers without trailing zeros, Booleans "True"/"False", errors
    /// their text.
    QString toText() const;
};

/// The GBK byte length of a text (a Chinese character counts 2).
int gbkLength(const QString &text);
/// The longest start of the text within maxBytes GBK bytes that keeps every character whole.
QString gbkLeft(const QString &text, int maxBytes);

/// What the report being run tells its expressions: the page numbers (a template is span 1 of
/// 1) and, through fieldValue, the record's fields and the report's variables.
struct ReportRunValues {
    int page = 1;
    int pageCount = 1;
    int spanPage = 1;
    int spanPageCount = 1;
};

class ExprEnvironment {
public:
    virtual ~ExprEnvironment() = default;
    /// The value of a name in the current record; nullopt when the name is unknown.
    virtual std::optional<TQREvResult> fieldValue(const QString &name) const = 0;
    /// A "#Name" value or "#Name(raw)" call of the report (page number, date, ...); nullopt
    /// when the report has no such value.
    virtual std::optional<TQREvResult> systemValue(const QString & /*name*/, const QString & /*raw*/) const
    {
        return std::nullopt;
    }
    virtual ReportRunValues runValues() const { return {}; }
};

/// A function's arguments, evaluated, with the report run they are computed in.
struct ReportCallArgs {
    const std::vector<TQREvResult> &values;
    const ExprEnvironment *environment = nullptr;
    size_t count() const { return values.size(); }
    const TQREvResult &operator[](size_t i) const { return values[i]; }
    ReportRunValues run() const { return environment ? environment->runValues() : ReportRunValues(); }
};

/// A function of the language; Calculate answers from the arguments alone (no state).
class TQREvElementFunction {
public:
    virtual ~TQREvElementFunction() = default;
    virtual TQREvResult Calculate(const ReportCallArgs &args) const = 0;
};

using ReportFunctionFactory = std::function<std::unique_ptr<TQREvElementFunction>()>;

struct ReportFunctionEntry {
    QString name;
    QString className;
    QString description; // "syntax|help"
    QString vendor;
    QString descriptor; // group digit, then N or S per argument
    std::shared_ptr<const TQREvElementFunction> function;
    QString syntax() const { return description.section(QLatin1Char('|'), 0, 0); }
    QString help() const { return description.section(QLatin1Char('|'), 1); }
};

/// Registers a function under a name (letter case aside); a name already registered keeps its
/// first registration and the call answers false.
bool RegisterReportFunction(const QString &className, const ReportFunctionFactory &factory,
                            const QString &name, const QString &description, const QString &vendor,
                            const QString &descriptor);
template <class F>
bool RegisterReportFunction(const QString &className, const QString &name, const QString &description,
                            const QString &vendor, const QString &descriptor)
{
    return RegisterReportFunction(
        className, [] { return std::make_unique<F>(); }, name, description, vendor, descriptor);
}
/// The registered functions in the order of registration.
std::vector<ReportFunctionEntry> registeredReportFunctions();
/// The entry of a name (letter case aside); nullopt when none is registered.
std::optional<ReportFunctionEntry> findReportFunction(const QString &name);

namespace detail {
struct ExprNode;
}

/// One compiled expression with the running state of its aggregates.
class TQREvaluator {
public:
    TQREvaluator();
    ~TQREvaluator();
    TQREvaluator(TQREvaluator &&) noexcept;
    TQREvaluator &operator=(TQREvaluator &&) noexcept;

    /// Compiles the text; false when it does not parse (errorText() says why; value() then
    /// answers that error).
    bool prepare(const QString &expression);
    QString errorText() const { return m_error; }
    /// The single field name the expression consists of, empty otherwise.
    QString soleFieldName() const;

    void setEnvironment(const ExprEnvironment *environment) { m_environment = environment; }
    /// The value for the current record (aggregates give what they gathered so far).
    TQREvResult value() const;
    /// One data advance: every aggregate takes the current record.
    void aggregate();
    /// Aggregates start again from nothing.
    void reset();

private:
    std::unique_ptr<detail::ExprNode> m_root;
    const ExprEnvironment *m_environment = nullptr;
    QString m_error;
    bool m_aggregate = false;
};

/// Evaluates a text once, without aggregates' history (tests, the designer's check).
TQREvResult evaluateExpression(const QString &expression, const ExprEnvironment *environment = nullptr);

} // namespace qj::reports
