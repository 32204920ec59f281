#pragma once

#include <QString>

// The body of an article written by an AI service, made fit to be posted as HTML with the owner's password:
// WordPress keeps an administrator's HTML as it is, so whatever would run there would run for every visitor
// and in the owner's own logged-in browser.
namespace articleHtml
{
/// `html` without what would run in the browser: the script, style, iframe, object and embed elements (with
/// their content), the event-handler attributes ("on…") of every tag, and every attribute whose value is a
/// "javascript:" address once its character references and blanks are taken out. Tags are found as a browser
/// finds them (quoted attribute values, comments, text-only elements such as textarea); an unterminated tag
/// goes to the end. Everything else is kept exactly as written.
QString sanitized(const QString& html);
} // namespace articleHtml
