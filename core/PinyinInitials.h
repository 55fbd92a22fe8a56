#pragma once
// The quick-search code of a Chinese text: the pinyin initial of every
// GB2312 hanzi, ASCII kept, everything else dropped ("会计科目" gives
// "KJKM", "A座3号" gives "AZ3H").
#include <QChar>
#include <QString>

QString PinyinInitials(const QString& text);

// The upper-case pinyin initial of one GB2312 hanzi as a one-letter text,
// "[" for a hanzi without one; any other character comes back as it is.
QString PinyinInitialOfChar(QChar ch);
