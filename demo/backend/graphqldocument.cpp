/*
 * Parses the text of one GraphQL query or mutation into a GraphqlDocument and later fills in its
 * variables. Parser is a recursive descent parser with one token of lookahead: advance() reads the
 * next token into m_token, and each parse method expects its first token there and leaves the
 * token after its construct. A method that fails returns false, which its callers pass up at once,
 * and the first error message is kept. Variables stay as references in the tree until
 * GraphqlValue::resolve() replaces them with the values of a request.
 */
#include "graphqldocument.h"

#include <QJsonArray>

namespace qv::demo {

namespace {

// A default token is End, which advance() relies on both at the end of the text and after a
// lexical error. position is the offset of the token's first character.
struct Token {
    enum class Kind { Name, Punct, String, Number, End } kind = Kind::End;
    QString text;
    int position = 0;
};

class Parser {
public:
    // Keeps a reference to the text, which must outlive the parser. The first token is read here,
    // so parseDocument() can look at it straight away.
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    QString error;
    bool tooDeep = false;

    bool parseDocument(GraphqlDocument &doc)
    {
        // The short form "{ ... }" is a query without a name or variables.
        if (isPunct(u'{')) {
            doc.operationType = QStringLiteral("query");
        } else {
            if (m_token.kind != Token::Kind::Name ||
                (m_token.text != QLatin1String("query") && m_token.text != QLatin1String("mutation")))
                return fail(QStringLiteral("Expected \"query\" or \"mutation\""));
            doc.operationType = m_token.text;
            advance();
            if (m_token.kind == Token::Kind::Name) {
                doc.operationName = m_token.text;
                advance();
            }
            if (isPunct(u'(') && !parseVariableDefinitions(doc))
                return false;
        }
        if (!parseSelectionSet(doc.rootFields))
            return false;
        // Anything left after the selection set is refused, be it a second operation or a
        // fragment.
        if (m_token.kind != Token::Kind::End)
            return fail(QStringLiteral("Only one operation per request is supported"));
        // A lexical error leaves an End token, which looks like a proper end of text. In "{ a } ?"
        // the selection set parses and End follows, and only this test reports the bad character
        // at position 6.
        return error.isEmpty();
    }

private:
    bool fail(const QString &message)
    {
        // Later messages are dropped: after a lexical error the callers also fail on the End
        // token, and their message would hide the real cause.
        if (error.isEmpty())
            error = QStringLiteral("Syntax error at position %1: %2.").arg(m_token.position).arg(message);
        return false;
    }

    // Lists, input objects, list types and selection sets nest by recursion; the depth is bounded so that a
    // document of a few kilobytes of brackets cannot run the stack out.
    bool enter()
    {
        // One counter serves every kind of nesting, so a list inside an argument adds to the depth
        // of the selection set around it. A failure does not restore the counter, since parsing
        // stops there.
        if (++m_depth <= GraphqlDocument::maxDepth)
            return true;
        tooDeep = true;
        return fail(QStringLiteral("nested deeper than %1 levels").arg(GraphqlDocument::maxDepth));
    }

    // Returns true so that it can end a chain of conditions or a return statement.
    bool leave()
    {
        --m_depth;
        return true;
    }

    bool isPunct(QChar c) const { return m_token.kind == Token::Kind::Punct && m_token.text == c; }

    bool expect(QChar c)
    {
        if (!isPunct(c))
            return fail(QStringLiteral("expected \"%1\"").arg(c));
        advance();
        return true;
    }

    // nonNull: set when the type itself (not a list's items) is non-null.
    bool parseType(bool *nonNull = nullptr)
    {
        if (isPunct(u'[')) {
            advance();
            // The inner call gets no nonNull pointer, so "[Int!]" does not count as non-null while
            // "[Int]!" does.
            if (!enter() || !parseType() || !expect(u']') || !leave())
                return false;
        } else if (m_token.kind == Token::Kind::Name) {
            advance();
        } else {
            return fail(QStringLiteral("expected a type"));
        }
        if (isPunct(u'!')) {
            advance();
            if (nonNull)
                *nonNull = true;
        }
        return true;
    }

    bool parseVariableDefinitions(GraphqlDocument &doc)
    {
        advance(); // (
        // Commas are skipped as white space, so definitions simply follow each other. For "($a:
        // Int!, $b: Int! = 3)" both names are declared but only a is required, because a default
        // makes b optional.
        while (!isPunct(u')')) {
            if (!expect(u'$'))
                return false;
            if (m_token.kind != Token::Kind::Name)
                return fail(QStringLiteral("expected a variable name"));
            const QString name = m_token.text;
            doc.declaredVariables.append(name);
            advance();
            bool nonNull = false;
            if (!expect(u':') || !parseType(&nonNull))
                return false;
            if (isPunct(u'=')) {
                advance();
                GraphqlValue ignored;
                if (!parseValue(ignored))
                    return false;
            } else if (nonNull) {
                doc.requiredVariables.append(name);
            }
        }
        advance();
        return true;
    }

    bool parseValue(GraphqlValue &v)
    {
        if (isPunct(u'$')) {
            advance();
            if (m_token.kind != Token::Kind::Name)
                return fail(QStringLiteral("expected a variable name"));
            v.kind = GraphqlValue::Kind::Variable;
            v.variable = m_token.text;
            advance();
            return true;
        }
        if (isPunct(u'[')) {
            advance();
            if (!enter())
                return false;
            v.kind = GraphqlValue::Kind::List;
            // Each round uses up a token or fails, and an End token fails in parseValue(), so an
            // unclosed list cannot loop forever. The other loops of the parser end in the same
            // way.
            while (!isPunct(u']')) {
                GraphqlValue item;
                if (!parseValue(item))
                    return false;
                v.items.append(item);
            }
            advance();
            return leave();
        }
        if (isPunct(u'{')) {
            advance();
            if (!enter())
                return false;
            v.kind = GraphqlValue::Kind::Object;
            while (!isPunct(u'}')) {
                if (m_token.kind != Token::Kind::Name)
                    return fail(QStringLiteral("expected a field name"));
                const QString name = m_token.text;
                advance();
                GraphqlValue item;
                if (!expect(u':') || !parseValue(item))
                    return false;
                // Repeated names are all kept here; when resolved, the last one wins, so {a: 1, a:
                // 2} becomes {"a": 2}.
                v.fields.append({name, item});
            }
            advance();
            return leave();
        }
        switch (m_token.kind) {
        case Token::Kind::String:
            v.literal = m_token.text;
            break;
        case Token::Kind::Number:
            v.literal = m_token.text.toDouble();
            break;
        case Token::Kind::Name:
            // true, false and null arrive as names and must be tested before the enum case, which
            // would turn them into strings. An enum value is stored like a quoted string, and the
            // two cannot be told apart afterwards.
            if (m_token.text == QLatin1String("true") || m_token.text == QLatin1String("false"))
                v.literal = m_token.text == QLatin1String("true");
            else if (m_token.text == QLatin1String("null"))
                v.literal = QJsonValue::Null;
            else
                v.literal = m_token.text; // an enum value
            break;
        default:
            return fail(QStringLiteral("expected a value"));
        }
        advance();
        return true;
    }

    bool parseSelectionSet(QList<GraphqlField> &fields)
    {
        if (!expect(u'{') || !enter())
            return false;
        while (!isPunct(u'}')) {
            // Only plain names start a field. An alias such as "a: b" is read as the field a, and
            // the colon then fails here.
            if (m_token.kind != Token::Kind::Name)
                return fail(QStringLiteral("expected a field name"));
            GraphqlField f;
            f.name = m_token.text;
            advance();
            if (isPunct(u'(')) {
                advance();
                while (!isPunct(u')')) {
                    if (m_token.kind != Token::Kind::Name)
                        return fail(QStringLiteral("expected an argument name"));
                    const QString name = m_token.text;
                    advance();
                    GraphqlValue value;
                    if (!expect(u':') || !parseValue(value))
                        return false;
                    f.arguments.append({name, value});
                }
                advance();
            }
            if (isPunct(u'{')) {
                // Set apart from the list itself, because "a { }" is accepted and leaves the
                // selection as empty as plain "a" does.
                f.hasSelection = true;
                if (!parseSelectionSet(f.selection))
                    return false;
            }
            fields.append(f);
        }
        advance();
        return leave();
    }

    void advance()
    {
        // White space, commas and comments separate tokens.
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c.isSpace() || c == u',') {
                ++m_pos;
            } else if (c == u'#') {
                while (m_pos < m_text.size() && m_text[m_pos] != u'\n')
                    ++m_pos;
            } else {
                break;
            }
        }
        // Resetting first means that each early return below leaves an End token. The position is
        // set before anything can fail, since fail() puts it into the message.
        m_token = {};
        m_token.position = int(m_pos);
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
                ++m_pos;
            m_token = {Token::Kind::Name, m_text.mid(start, m_pos - start), int(start)};
        } else if (c.isDigit() || c == u'-') {
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.' ||
                                             m_text[m_pos] == u'e' || m_text[m_pos] == u'E'))
                ++m_pos;
            m_token = {Token::Kind::Number, m_text.mid(start, m_pos - start), int(start)};
        } else if (c == u'"') {
            QString value;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != u'"') {
                if (m_text[m_pos] == u'\\' && m_pos + 1 < m_text.size())
                    ++m_pos;
                value.append(m_text[m_pos++]);
            }
            if (m_pos >= m_text.size()) {
                fail(QStringLiteral("unterminated string"));
                return;
            }
            ++m_pos;
            // Uses the saved position of the opening quote, as m_pos is already past the closing
            // one.
            m_token = {Token::Kind::String, value, m_token.position};
        } else if (QStringLiteral("{}()[]:$!=").contains(c)) {
            m_token = {Token::Kind::Punct, QString(c), int(m_pos)};
            ++m_pos;
        } else {
            fail(QStringLiteral("unexpected character \"%1\"").arg(c));
            // Jumping to the end makes each later advance() give End again, so nothing after the
            // bad character is parsed.
            m_pos = m_text.size();
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Token m_token;
};

} // namespace

// Adds each variable it meets to used, once per use, so a name may appear several times. used must
// not be null if the value holds a variable.
QJsonValue GraphqlValue::resolve(const QJsonObject &variables, QStringList *used) const
{
    switch (kind) {
    case Kind::Literal:
        return literal;
    case Kind::Variable:
        used->append(variable);
        // A variable that was not sent becomes null. Inserting an undefined value into a
        // QJsonObject would remove the key, whereas {title: $t} without t now gives {"title":
        // null}.
        return variables.value(variable).isUndefined() ? QJsonValue(QJsonValue::Null)
                                                       : variables.value(variable);
    case Kind::List: {
        QJsonArray out;
        for (const auto &i : items)
            out.append(i.resolve(variables, used));
        return out;
    }
    case Kind::Object: {
        QJsonObject out;
        for (const auto &[k, v] : fields)
            out.insert(k, v.resolve(variables, used));
        return out;
    }
    }
    return {};
}

// error must not be null and is written only on failure; tooDeep may be null. A document that
// fails partway is discarded, so the caller gets a complete one or nothing.
std::optional<GraphqlDocument> GraphqlDocument::parse(const QString &text, QString *error, bool *tooDeep)
{
    Parser p(text);
    GraphqlDocument doc;
    if (!p.parseDocument(doc) || !p.error.isEmpty()) {
        *error = p.error;
        if (tooDeep)
            *tooDeep = p.tooDeep;
        return std::nullopt;
    }
    return doc;
}

} // namespace qv::demo
