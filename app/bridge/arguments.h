// Decoding of a call's named arguments, with error texts that name the
// command, the argument and what was wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge/answer.h"
#include "app/connectors/invite_email.h"
#include "app/integrity/catalog.h"
#include "app/probes/process_info.h"
#include "app/reports/evidence_lines.h"
#include "app/reports/qna_entry.h"
#include "common/result.h"

namespace tavrel::bridge {

class Arguments {
 public:
  // `object` outlives this view; members not asked for are ignored.
  Arguments(std::string_view command, const Json& object) : command_(command), object_(object) {}

  Result<std::string> string(std::string_view name) const;
  // Missing or null is absent.
  Result<std::optional<std::string>> optional_string(std::string_view name) const;
  // An array of objects with string members "pid" and "name".
  Result<std::vector<probes::ProcessInfo>> process_list(std::string_view name) const;
  // An invitation: required strings to, session_id, session_name,
  // inviter_name; session_password a string, null or missing.
  Result<connectors::EmailPayload> email_payload(std::string_view name) const;
  // An array of objects with string members question, answer, askedBy and
  // createdAt, all required.
  Result<std::vector<reports::QnaEntry>> qna_entries(std::string_view name) const;
  // An object with a string title and lines, an array of objects with a
  // string text and a style among "title", "heading", "text", "item" and
  // "note".
  Result<reports::EvidenceReport> evidence_report(std::string_view name) const;
  // The catalog of known tools in its JSON form (integrity/catalog.h).
  Result<integrity::Catalog> catalog(std::string_view name) const;

 private:
  const Json* find(std::string_view name) const;
  Error missing(std::string_view name) const;
  Error invalid(std::string_view name, std::string_view reason) const;

  std::string_view command_;
  const Json& object_;
};

}  // namespace tavrel::bridge
