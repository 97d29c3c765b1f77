/*
 * Turns a dialog request into what Qt's file dialogs take. The filter text is cut at each "|" into
 * description and pattern pairs, and every pair becomes one entry ending in its patterns in
 * parentheses. Separately, the starting folder and name are worked out from the request by text
 * alone, without looking at the disk.
 */
#include "platform/FileDialogRequest.h"

#include <QRegularExpression>
#include <QStringList>

namespace vorda {

namespace {

QStringList patternsOf(const QString& text) {
    QStringList patterns;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts)) {
        QString p = part.trimmed();
        if (!p.isEmpty()) patterns << p;
    }
    return patterns;
}

// Qt takes the patterns from the parentheses that end the entry, so those must list exactly the patterns.
QString qtEntry(QString description, const QString& patternText) {
    QStringList patterns = patternsOf(patternText);
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    const QString joined = patterns.join(QLatin1Char(' '));
    const QString trimmed = description.trimmed();
    // A list already in the description is rewritten, not doubled: "Grids (*.asc;*.txt)" with
    // "*.asc;*.txt" gives "Grids (*.asc *.txt)". Other parentheses, as in "Grids (old)", stay and
    // the list follows them.
    if (trimmed.endsWith(QLatin1Char(')'))) {
        const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && patternsOf(trimmed.mid(open + 1, trimmed.size() - open - 2)) == patterns)
            return trimmed.left(open) + QLatin1Char('(') + joined + QLatin1Char(')');
    }
    if (!description.isEmpty() && !description.endsWith(QLatin1Char(' '))) description += QLatin1Char(' ');
    return description + QLatin1Char('(') + joined + QLatin1Char(')');
}

}  // namespace

QString qtFileFilter(const QString& filter) {
    if (filter.isEmpty()) return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // A last description without patterns still gets an entry, matching everything: "All" becomes
    // "All (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2)
        entries << qtEntry(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
    return entries.join(QStringLiteral(";;"));
}

InitialLocation initialLocation(const FileDialogRequest& request) {
    InitialLocation where{request.folder, request.fileName};
    const qsizetype slash = request.fileName.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        where.folder = request.fileName.left(slash + 1);
        where.name = request.fileName.mid(slash + 1);
    }
    if (where.name.contains(QLatin1Char('*')) || where.name.contains(QLatin1Char('?'))) where.name.clear();
    return where;
}

}  // namespace vorda
