#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace qv::demo {

// The pictures of the seeded questions, drawn at start as PNG files and served under "/media/questions/".
class QuestionImages {
public:
    QuestionImages();

    // The PNG bytes for a file name such as "incline.png", or empty.
    QByteArray png(const QString &fileName) const { return m_files.value(fileName); }

private:
    QHash<QString, QByteArray> m_files;
};

} // namespace qv::demo
