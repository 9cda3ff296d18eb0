#pragma once

class TVek_Path;

// Refuses (TProjectTooLargeError, io/project_file.h) a shape whose text, name
// or font is longer than kMaxProjectTextLength: the clipboard's shapes are
// judged as a project's.
void refuseOverlongShapeTexts(const TVek_Path& shape);
