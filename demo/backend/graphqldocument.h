#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qv::demo {

// A value as written in an operation: a literal, a variable reference, a list or an object.
struct GraphqlValue {
    enum class Kind { Literal, Variable, List, Object } kind = Kind::Literal;
    QJsonValue literal;
    QString variable;
    QList<GraphqlValue> items;
    QList<QPair<QString, GraphqlValue>> fields;

    // The value with variables filled in (null when not given); names the variables it used in used.
    QJsonValue resolve(const QJsonObject &variables, QStringList *used) const;
};

struct GraphqlField {
    QString name;
    QList<QPair<QString, GraphqlValue>> arguments;
    QList<GraphqlField> selection; // empty: a leaf
    bool hasSelection = false;
};

// The parsed text of one operation: "query|mutation Name($v: T) { field(args) { ... } }".
struct GraphqlDocument {
    QString operationType; // query or mutation
    QString operationName;
    QStringList declaredVariables;
    // Declared with a non-null type and no default: a request must give them a value.
    QStringList requiredVariables;
    QList<GraphqlField> rootFields;

    // Brackets and braces nested deeper than this are refused: the program's documents nest a few levels.
    static constexpr int maxDepth = 32;

    // Parses text; on a syntax error gives nothing and sets error, and tooDeep when the document nests
    // deeper than maxDepth.
    static std::optional<GraphqlDocument> parse(const QString &text, QString *error, bool *tooDeep = nullptr);
};

} // namespace qv::demo
