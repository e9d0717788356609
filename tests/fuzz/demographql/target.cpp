// The demo backend's GraphQL documents: the first piece is the variables object, the rest the document.
#include "../support/fuzzinput.h"
#include "graphqldocument.h"

#include <QJsonDocument>

using namespace qv::demo;

namespace {

void resolveAll(const QList<GraphqlField> &fields, const QJsonObject &variables)
{
    for (const GraphqlField &field : fields) {
        QStringList used;
        for (const auto &argument : field.arguments)
            (void)argument.second.resolve(variables, &used);
        resolveAll(field.selection, variables);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    const QJsonObject variables = QJsonDocument::fromJson(input.piece()).object();
    QString error;
    const std::optional<GraphqlDocument> document = GraphqlDocument::parse(QString::fromUtf8(input.rest()), &error);
    if (!document) {
        if (error.isEmpty())
            abort(); // a refused document always says why
        return 0;
    }
    resolveAll(document->rootFields, variables);
    return 0;
}
