#include "server/functions/ask_ai_question.h"

#include "common/text/utf8.h"
#include "server/functions/session_briefing.h"
#include "server/rules/access_policy.h"

namespace tavrel::cloud::functions {
namespace {

using store::Json;

constexpr size_t kQuestionLimit = 4000;

constexpr const char* kInstruction =
    "You answer a person taking part in a monitored remote technical interview, its interviewer or a "
    "candidate. Answer the question briefly and only from the session data given; say so when the data "
    "does not tell.";

Json string_value(const std::string& s) { return {{"stringValue", s}}; }

}  // namespace

net::Reply AskAiQuestion::handle(const net::Request& request) {
  auto body = gate_.admit(request);
  if (!body) return net::Response::error(body.failure());
  const std::string question = string_member(body.value(), "question");
  const std::string session_id = string_member(body.value(), "sessionId");
  const std::string user_id = string_member(body.value(), "userId");
  if (question.empty() || session_id.empty() || user_id.empty())
    return net::Response::error(ApiError::invalid_argument("question, sessionId and userId are required strings."));
  if (tavrel::text::count_code_points(question) > kQuestionLimit)
    return net::Response::error(ApiError::invalid_argument("The question is longer than 4000 characters."));

  auto caller = identify_(request);
  if (!caller) return net::Response::error(caller.failure());
  if (!caller.value().signed_in())
    return net::Response::error(ApiError::unauthenticated("Sign in with a verified account to ask questions."));
  if (caller.value().uid() != user_id)
    return net::Response::error(ApiError::permission_denied("userId is not the signed-in user."));
  if (auto admitted = gate_.admit_account(user_id); !admitted) return net::Response::error(admitted.failure());

  auto path = store::DocumentPath::from_segments({"sessionJoins", session_id});
  if (!path) return net::Response::error(path.failure());
  const auto session = store_.get(path.value());
  if (!session) return net::Response::error(ApiError::not_found("No session " + session_id + "."));
  if (!rules::takes_part_in_session(session->fields, user_id))
    return net::Response::error(ApiError::permission_denied("Only the session's owner and candidates may ask."));

  // The asker's own view only: a candidate's question, its prompt and its
  // answer hold nothing of another candidate.
  const SessionBriefing view = session_briefing(session->fields.to_json(), user_id);
  if (model_.offline()) return keep(session_id, question, offline_answer(view, question), user_id);
  const std::string briefing = view.text();

  return net::DeferredReply{
      [&model = model_, briefing, question] {
        auto answer = model.complete(kInstruction, "Session data:\n" + briefing + "\n\nQuestion: " + question);
        if (!answer) return net::Response::error(ApiError::unavailable("The AI could not answer: " + answer.error()));
        return net::Response::json({{"answer", answer.value()}});
      },
      [this, session_id, question, user_id](net::Response answered) {
        if (answered.status != 200) return answered;
        return keep(session_id, question, Json::parse(answered.body)["answer"].get<std::string>(), user_id);
      }};
}

net::Response AskAiQuestion::keep(const std::string& session_id, const std::string& question, const std::string& answer,
                                  const std::string& asked_by) {
  auto path = store::DocumentPath::from_segments({"sessionJoins", session_id, "qna", store::automatic_id()});
  if (!path) return net::Response::error(path.failure());
  store::Write write;
  write.path = path.value();
  write.fields = store::Fields::from_json(
      {{"question", string_value(question)}, {"answer", string_value(answer)}, {"askedBy", string_value(asked_by)}});
  write.transforms.push_back({{"createdAt"}, store::FieldTransform::Kind::RequestTime});
  write.precondition.exists = false;
  auto stored = store_.commit({write}, [](const store::Write&, const store::Change&) -> ApiStatus { return Done{}; });
  if (!stored) return net::Response::error(stored.failure());
  return net::Response::json({{"answer", answer}, {"id", path.value().id()}});
}

}  // namespace tavrel::cloud::functions
