#include "server/functions/process_catalog.h"

#include "common/text/ascii.h"

namespace tavrel::cloud::functions {
namespace {

struct Tool {
  std::string_view name;
  std::vector<std::string_view> words;  // lower case; matched as whole words
};

struct Category {
  std::string_view label;
  std::vector<Tool> tools;
};

const std::vector<Category>& catalog() {
  static const std::vector<Category> kCatalog = {
      {"Interview-cheating assistant",
       {{"Cluely", {"cluely"}},
        {"Interview Coder", {"interview coder", "interviewcoder", "interview-coder"}},
        {"Final Round AI", {"final round ai", "finalround", "finalroundai"}},
        {"LockedIn AI", {"lockedin ai", "lockedinai"}},
        {"Leetcode Wizard", {"leetcode wizard", "leetcodewizard"}},
        {"Interview Solver", {"interview solver", "interviewsolver"}},
        {"Verve AI Copilot", {"verve ai", "verveai", "vervecopilot"}},
        {"Parakeet AI", {"parakeet ai", "parakeetai"}},
        {"Sensei AI", {"sensei ai", "senseiai"}}}},
      {"AI chat app",
       {{"ChatGPT", {"chatgpt"}},
        {"Claude", {"claude"}},
        {"Microsoft Copilot", {"copilot"}},
        {"Google Gemini", {"gemini"}},
        {"Perplexity", {"perplexity"}},
        {"DeepSeek", {"deepseek"}},
        {"Grok", {"grok"}},
        {"Poe", {"poe"}},
        {"Ollama", {"ollama"}},
        {"LM Studio", {"lm studio", "lmstudio", "lm-studio"}}}},
      {"Screen sharing or recording",
       {{"OBS Studio", {"obs", "obs64", "obs studio", "obs-studio"}},
        {"Zoom", {"zoom.us", "zoom"}},
        {"Microsoft Teams", {"microsoft teams", "ms-teams", "teams"}},
        {"Webex", {"webex"}},
        {"Loom", {"loom"}},
        {"Camtasia", {"camtasia"}},
        {"ScreenFlow", {"screenflow"}},
        {"QuickTime Player", {"quicktime player"}},
        {"SimpleScreenRecorder", {"simplescreenrecorder"}},
        {"Kazam", {"kazam"}},
        {"vokoscreen", {"vokoscreen", "vokoscreenng"}}}},
      {"Remote desktop",
       {{"AnyDesk", {"anydesk"}},
        {"RustDesk", {"rustdesk"}},
        {"TeamViewer", {"teamviewer", "teamviewerd"}},
        {"Chrome Remote Desktop", {"chrome remote desktop", "remoting_host", "chrome-remote-desktop"}},
        {"VNC", {"vnc", "vncserver", "x11vnc", "tigervnc", "realvnc", "vncviewer", "xtightvncviewer"}},
        {"Parsec", {"parsec", "parsecd"}},
        {"Splashtop", {"splashtop"}},
        {"NoMachine", {"nomachine", "nxserver", "nxnode"}},
        {"Remote Desktop Protocol", {"xrdp", "mstsc", "microsoft remote desktop", "windows app"}}}},
      {"Virtual machine",
       {{"VirtualBox", {"virtualbox", "virtualboxvm", "vboxheadless", "vboxsvc"}},
        {"VMware", {"vmware", "vmware-vmx", "vmware fusion"}},
        {"Parallels Desktop", {"parallels desktop", "prl_client_app", "prl_vm_app"}},
        {"QEMU", {"qemu", "qemu-system-x86_64", "qemu-system-aarch64", "qemu-kvm"}},
        {"UTM", {"utm"}},
        {"virt-manager", {"virt-manager"}}}},
      {"Messaging",
       {{"Slack", {"slack"}},
        {"Discord", {"discord"}},
        {"Telegram", {"telegram", "telegram desktop"}},
        {"WhatsApp", {"whatsapp"}},
        {"Signal", {"signal-desktop", "signal.app", "signal helper"}},
        {"Skype", {"skype"}},
        {"WeChat", {"wechat"}},
        {"Messenger", {"messenger"}},
        {"Messages", {"messages.app"}}}},
  };
  return kCatalog;
}

bool is_word_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// `word` stands in `text` with no letter or digit right before or after it,
// so "obs" names OBS but not "jobs", and "utm" not "utmp".
bool contains_word(std::string_view text, std::string_view word) {
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !is_word_character(text[at - 1])) && (end == text.size() || !is_word_character(text[end])))
      return true;
  }
  return false;
}

}  // namespace

std::vector<Finding> find_known_software(const std::vector<ProcessEntry>& processes) {
  std::vector<std::string> names;
  names.reserve(processes.size());
  for (const auto& p : processes) names.push_back(text::ascii_lower(p.name));
  std::vector<Finding> findings;
  for (const auto& category : catalog()) {
    for (const auto& tool : category.tools) {
      Finding finding{category.label, tool.name, {}};
      for (size_t i = 0; i < names.size(); ++i)
        for (const auto word : tool.words)
          if (contains_word(names[i], word)) {
            finding.pids.push_back(processes[i].pid);
            break;
          }
      if (!finding.pids.empty()) findings.push_back(std::move(finding));
    }
  }
  return findings;
}

std::string offline_verdict(const std::vector<ProcessEntry>& processes) {
  const auto findings = find_known_software(processes);
  std::string text = "Offline analysis of " + std::to_string(processes.size()) +
                     (processes.size() == 1 ? " process" : " processes") +
                     " (no AI model is configured on this server):\n";
  if (findings.empty())
    return text +
           "- No known interview-cheating assistants, AI chat apps, screen sharing or recording, remote desktop, "
           "virtual machine or messaging software is running.\n";
  for (const auto& f : findings) {
    text += "- " + std::string(f.category) + ": " + std::string(f.tool) + " is running (" +
            (f.pids.size() == 1 ? "pid " : "pids ");
    for (size_t i = 0; i < f.pids.size(); ++i) text += (i ? ", " : "") + f.pids[i];
    text += ").\n";
  }
  return text;
}

}  // namespace tavrel::cloud::functions
