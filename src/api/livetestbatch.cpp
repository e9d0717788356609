/*
 * Reads a batch from JSON; missing text becomes empty, and a missing student count becomes 0.
 */
#include "api/livetestbatch.h"

#include "api/jsonreaders.h"

namespace qv {

LiveTestBatch LiveTestBatch::fromJson(const QJsonObject &json)
{
    LiveTestBatch b;
    b.batchId = asString(json.value(u"batchId"));
    b.batchName = asString(json.value(u"batchName"));
    b.courseId = asString(json.value(u"courseId"));
    b.courseTitle = asString(json.value(u"courseTitle"));
    b.studentCount = asInt32(json.value(u"studentCount"));
    return b;
}

} // namespace qv
