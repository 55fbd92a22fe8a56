/*
 * Gives GoogleTest a PrintTo overload for each of five form types, so a failed comparison shows
 * field values instead of raw bytes. The overloads stand in the global namespace beside the types,
 * where argument-dependent lookup finds them, and are inline so that several test sources can
 * include them. The one for a whole definition calls three of the others for its parts.
 */
#pragma once
// Readable form layouts in the tests' failure messages.
#include "forms/FormDefinition.h"

#include <ostream>

inline void PrintTo(const FormColumn& c, std::ostream* os)
{
    *os << "{" << c.nType << "," << c.nFact << "," << c.nLess << "," << c.nMore << ",\"" << c.sFormula.toStdString()
        << "\"}";
}

inline void PrintTo(const FormHeaderBlock& b, std::ostream* os)
{
    *os << "{" << b.nCol1 << "," << b.nRow1 << "," << b.nCol2 << "," << b.nRow2 << ",\"" << b.sWords.toStdString()
        << "\"}";
}

// Members come in the order of the FormNote constructor, so {0,2,1560,0,0,"说明","单位：元"} can be
// compared directly with the FormNote(...) in a test.
inline void PrintTo(const FormNote& n, std::ostream* os)
{
    *os << "{" << n.bIsTail << "," << n.nRow << "," << n.nColPecent << "," << n.bIsUse << "," << n.bIsSystem << ",\""
        << n.sNote.toStdString() << "\",\"" << n.sWords.toStdString() << "\"}";
}

inline void PrintTo(const FormColumnSpec& s, std::ostream* os)
{
    *os << "{\"" << s.caption.toStdString() << "\",\"" << s.type.toStdString() << "\",\""
        << s.alignment.toStdString() << "\"," << s.sumMode << "," << s.kind << "," << s.scale << ",\""
        << s.formula.toStdString() << "\"}";
}

inline void PrintTo(const FormDefinition& d, std::ostream* os)
{
    *os << "{" << d.nFlag << "/" << d.nForm << " \"" << d.GetTitle().toStdString() << "\" open " << d.nOpen
        << " rows " << d.nTopNum << "\n  columns:";
    for (const FormColumn& c : d.m_columns) {
        *os << " ";
        PrintTo(c, os);
    }
    *os << "\n  blocks:";
    for (const FormHeaderBlock& b : d.m_headerBlocks) {
        *os << " ";
        PrintTo(b, os);
    }
    *os << "\n  fields:";
    for (const FormNote& n : d.m_notes) {
        *os << " ";
        PrintTo(n, os);
    }
    *os << "}";
}
