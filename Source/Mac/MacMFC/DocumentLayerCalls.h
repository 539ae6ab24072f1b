// Marks the functions of the frame layer that call into views, documents and
// templates through their virtual operations. Until the document layer
// defines those classes, the sanitizer's type check would tie these files to
// type records that do not exist yet, so it is left out for them.
#pragma once

#define JX_DOCUMENT_VIEW_CALL __attribute__((no_sanitize("vptr")))
