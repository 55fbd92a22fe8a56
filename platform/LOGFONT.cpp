/*
 * Cuts face names with GbkLeft, leaving one byte of LF_FACESIZE free.
 */
#include "platform/LOGFONT.h"

#include "platform/GbkText.h"

QString FitFaceName(const QString& face)
{
    return GbkLeft(face, LF_FACESIZE - 1);
}
