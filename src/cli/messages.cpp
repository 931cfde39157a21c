#include "cli/messages.h"

#include <array>
#include <cstdlib>

namespace beresta {
namespace {

struct Entry {
  Message key;
  const char* english;
  const char* russian;
};

// One entry a message, in the order of the enum.
constexpr std::array<Entry, static_cast<std::size_t>(Message::kCount)> kMessages = {{
    {Message::kErrorPrefix, "Error: ", "Ошибка: "},
    {Message::kTheEnd, "The end of the story.\n", "Конец истории.\n"},
    // An end the player walked into may be taken back.
    {Message::kTheEndForNow,
     "The end of the story. u: take the move back, restart: start afresh, q: quit.\n",
     "Конец истории. u — отменить ход, restart — начать заново, q — выход.\n"},
    {Message::kPlayerHelp,
     "Commands: a number chooses that link, i: inventory, help: commands, q: quit.\n",
     "Команды: номер — выбрать ссылку, i — инвентарь, help — команды, q — выход.\n"},
    {Message::kSessionHelp,
     "The game: save FILE saves it, restore FILE continues a saved one,\n"
     "u takes the move back, r makes it again, restart starts afresh.\n",
     "Игра: save ФАЙЛ — сохранить, restore ФАЙЛ — продолжить сохранённую,\n"
     "u — отменить ход, r — вернуть ход, restart — начать заново.\n"},
    {Message::kReplacedInAnswer, "Characters that Windows-1251 lacks became \"?\".\n",
     "Знаки, которых нет в Windows-1251, заменены на «?».\n"},
    {Message::kNoSuchChoice, "There is no choice \"{}\". Type a link's number, i, help or q.\n",
     "Нет выбора «{}». Введите номер ссылки, i, help или q.\n"},
    {Message::kInventoryEmpty, "The inventory is empty.\n", "Инвентарь пуст.\n"},
    {Message::kInventoryHeading, "Inventory:\n", "Инвентарь:\n"},
    {Message::kNothingToUndo, "There is nothing to take back.\n", "Отменять нечего.\n"},
    {Message::kNothingToRedo, "There is nothing to make again.\n", "Возвращать нечего.\n"},
    {Message::kSaveWhere, "Save where? save FILE\n", "Куда сохранить? save ФАЙЛ\n"},
    {Message::kRestoreFrom, "Restore from where? restore FILE\n",
     "Откуда восстановить? restore ФАЙЛ\n"},
    {Message::kSaved, "Saved: {}\n", "Сохранено: {}\n"},
    {Message::kRestored, "Restored: {}\n", "Восстановлено: {}\n"},
    {Message::kUsage,
     R"(Usage: beresta-cli [--choose ACTION]... [--answer TEXT]... [--json]
                   [--transcript FILE] [--encoding E] [--save FILE] QUEST_FILE
       beresta-cli --restore SAVE [options as above] [QUEST_FILE]
       beresta-cli check [--json] QUEST_FILE...
       beresta-cli map QUEST_FILE [--svg FILE]
       beresta-cli test WALKTHROUGH...
       beresta-cli explore QUEST_FILE [--runs N] [--steps K] [--seed S] [--out DIR]
       beresta-cli lsp [--stdio]

Loads QUEST_FILE (Windows-1251) as the player's load button does, then runs
the actions in order:
  --choose N      follow the N-th link of the story pane (1-based), as a click
  --choose load   press the load button again
  --choose undo   take the last event back (a click, a load, a restart)
  --choose redo   do again what undo took back
  --answer TEXT   answer the next input prompt (UTF-8); prompts beyond the
                  answers are cancelled
  --json          print the final state as one JSON object: story, bold,
                  selection, links, log, inventory, items, variables, labels,
                  errors
  --transcript FILE  write the story as plain UTF-8 text to FILE at the end,
                  the choices on offer marked "- ", the ones followed "> "
  --encoding E    read QUEST_FILE as utf-8, cp1251 or auto (the default:
                  UTF-8 when it has the byte order mark, or is valid UTF-8
                  with a Cyrillic letter and nothing Windows-1251 lacks)
  --save FILE     write the game (state and undo history) to FILE at the end
  --width N       wrap the terminal player's story at N characters (0: not at
                  all); by default at the terminal's width, not into a pipe
  --restore SAVE  start from a saved game instead of loading QUEST_FILE; the
                  quest, when given, is what "load" loads; a save that
                  cannot be restored is an error and nothing is run
  --replay-on QUEST SAVE  restore SAVE and make its moves (the clicks, answers,
                  loads and restarts its undo history holds) again on QUEST,
                  the quest's new text; a move that can no longer be made
                  stops the replay there with an error that says which
  --help          show this text
  --version       show the player's version

Without --json and --choose it plays in the terminal: the story is printed as
it grows, each choice with its number in front, and a command is read per
line from standard input: a choice's number, i (inventory), save FILE,
restore FILE, u (undo), r (redo), restart, help, or q (quit);
the end of the input quits too, and so does a story without choices from
its start (an end the player's move reached waits for u, restart or q).
Ctrl+C stops a run as the window's Stop does; at the prompt it quits.
Errors are printed to stderr. Exit status: 0 without errors, 1 when an error
was reported, 2 for a usage error.

Tools for quest authors (none of them needs a terminal):
  check    reports the script's traps as FILE:LINE: error|warning: text
           (--json: a list of records); exit 1 when an error was found
  map      prints the locations and moves as a Graphviz graph; --svg renders
           it with dot
  test     replays walkthrough files (see the README); exit 1 on a failure
  explore  plays random games and reports locations and links never reached,
           errors and endless events with walkthroughs that reproduce them
  lsp      a language server for editors on standard input and output:
           check's findings as one types, labels to jump to and rename,
           the locations as an outline, completion, hover and colours
)",
     R"(Использование: beresta-cli [--choose ДЕЙСТВИЕ]... [--answer ТЕКСТ]... [--json]
                   [--transcript ФАЙЛ] [--encoding К] [--save ФАЙЛ] КВЕСТ
       beresta-cli --restore СОХРАНЕНИЕ [параметры как выше] [КВЕСТ]
       beresta-cli check [--json] КВЕСТ...
       beresta-cli map КВЕСТ [--svg ФАЙЛ]
       beresta-cli test ПРОХОЖДЕНИЕ...
       beresta-cli explore КВЕСТ [--runs N] [--steps K] [--seed S] [--out КАТАЛОГ]
       beresta-cli lsp [--stdio]

Загружает КВЕСТ (Windows-1251), как кнопка загрузки в окне, затем выполняет
действия по порядку:
  --choose N      пройти по N-й ссылке истории (с 1), как щелчком
  --choose load   ещё раз нажать кнопку загрузки
  --choose undo   отменить последнее событие (щелчок, загрузку, начало заново)
  --choose redo   вернуть то, что отменил undo
  --answer ТЕКСТ  ответ на следующий запрос ввода (UTF-8); запросы сверх
                  ответов отменяются
  --json          напечатать итоговое состояние одним объектом JSON: история,
                  жирный шрифт, выделение, ссылки, журнал, инвентарь,
                  предметы, переменные, метки, ошибки
  --transcript ФАЙЛ  в конце записать историю простым текстом UTF-8 в ФАЙЛ;
                  предложенные выборы отмечены "- ", сделанные "> "
  --encoding К    читать КВЕСТ как utf-8, cp1251 или auto (по умолчанию:
                  UTF-8, если есть метка порядка байтов или файл является
                  правильным UTF-8 с кириллицей и без символов, которых
                  нет в Windows-1251)
  --save ФАЙЛ     в конце записать игру (состояние и историю отмены) в ФАЙЛ
  --width N       переносить историю в терминале по N знаков (0 — без
                  переноса); по умолчанию по ширине терминала, не в канал
  --restore СОХРАНЕНИЕ  начать с сохранённой игры вместо загрузки КВЕСТА;
                  квест, если указан, загружается командой "load";
                  сохранение, которое нельзя восстановить, - ошибка, и ничего
                  не выполняется
  --replay-on КВЕСТ СОХРАНЕНИЕ  восстановить СОХРАНЕНИЕ и повторить его ходы
                  (щелчки, ответы, загрузки и перезапуски из истории отмены)
                  на новом тексте КВЕСТА; ход, который сделать уже нельзя,
                  останавливает повтор с ошибкой, которая говорит, какой
  --help          показать эту справку
  --version       показать версию

Без --json и --choose игра идёт в терминале: история печатается по мере
того, как растёт, у каждого выбора впереди его номер, а команды читаются по
одной в строке со стандартного ввода: номер выбора, i (инвентарь),
save ФАЙЛ, restore ФАЙЛ, u (отменить ход), r (вернуть ход), restart, help
или q (выход); конец ввода тоже завершает игру, как и история без выборов с
самого начала (конец, до которого дошёл ход игрока, ждёт u, restart или q).
Ctrl+C останавливает ход, как кнопка «Стоп» в окне; у приглашения — выход.
Ошибки печатаются в stderr. Код выхода: 0 без ошибок, 1, если была ошибка,
2 при ошибке в командной строке.

Инструменты для авторов квестов (терминал им не нужен):
  check    сообщает о ловушках сценария: ФАЙЛ:СТРОКА: error|warning: текст
           (--json: список записей); код выхода 1, если найдена ошибка
  map      печатает локации и переходы графом Graphviz; --svg рисует его
           программой dot
  test     проигрывает файлы прохождений (см. README); код выхода 1 при
           неудаче
  explore  играет случайные партии и сообщает о недостижимых локациях и
           ссылках, ошибках и бесконечных событиях, с прохождениями, которые
           их повторяют
  lsp      языковой сервер для редакторов на стандартном вводе и выводе:
           находки check по мере набора, переход к меткам и их
           переименование, локации в оглавлении, дополнение, подсказки и цвета
)"},
    {Message::kChooseTakes,
     "--choose takes a positive link number, \"load\", \"undo\" or \"redo\", not \"{}\"",
     "--choose принимает номер ссылки (с 1), \"load\", \"undo\" или \"redo\", а не \"{}\""},
    {Message::kAnswerNotCp1251, "--answer \"{}\" holds a character that Windows-1251 cannot write",
     "в --answer \"{}\" есть знак, которого нет в Windows-1251"},
    {Message::kEncodingTakes, "--encoding takes utf-8, cp1251 or auto, not \"{}\"",
     "--encoding принимает utf-8, cp1251 или auto, а не \"{}\""},
    {Message::kUnknownOption, "unknown option or missing argument: {}",
     "неизвестный параметр или нет его значения: {}"},
    {Message::kAtMostOneQuest, "expected at most one QUEST_FILE",
     "ожидается не больше одного КВЕСТА"},
    {Message::kExactlyOneQuest, "expected exactly one QUEST_FILE", "ожидается ровно один КВЕСТ"},
    {Message::kStopped, "Stopped. u: take the move back, Ctrl+C again: quit.\n",
     "Остановлено. u — отменить ход, Ctrl+C ещё раз — выход.\n"},
    {Message::kWidthTakes, "--width takes a number of characters (0: no wrapping), not \"{}\"",
     "--width принимает число знаков (0 — без переноса), а не «{}»"},
    {Message::kTestSummary, "{} passed, {} failed\n", "пройдено: {}, не пройдено: {}\n"},
    {Message::kTestNoFiles, "name at least one walkthrough file",
     "укажите хотя бы один файл прохождения"},
    {Message::kTestCoverageNeeds, "--coverage needs a file, or - for the lines never run",
     "--coverage нужен файл или - для строк, которые не выполнялись"},
    {Message::kCannotReadFile, "cannot read the file: {}", "не удаётся прочитать файл: {}"},
    {Message::kCheckNoFiles, "name at least one quest file", "укажите хотя бы один файл квеста"},
    {Message::kMapUsage, "usage: beresta-cli map QUEST [--svg FILE]",
     "использование: beresta-cli map КВЕСТ [--svg ФАЙЛ]"},
    {Message::kMapNoDot, "Graphviz's dot is not installed (tools/setup.sh installs it)",
     "программа dot из Graphviz не установлена (её ставит tools/setup.sh)"},
    {Message::kMapDotFailed, "dot failed", "dot завершилась с ошибкой"},
}};

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kMessages.size(); ++i)
    if (static_cast<std::size_t>(kMessages[i].key) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "the messages stand in the order of their enum");

bool RussianLocale(std::string_view name) {
  return name.size() >= 2 && name.substr(0, 2) == "ru" &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

}  // namespace

Language LanguageOfLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang})
    if (value && *value) return RussianLocale(value) ? Language::kRussian : Language::kEnglish;
  return Language::kEnglish;
}

Language LanguageFromEnvironment() {
  return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string_view MessageText(Message message, Language language) {
  const Entry& entry = kMessages[static_cast<std::size_t>(message)];
  return language == Language::kRussian ? entry.russian : entry.english;
}

std::string Say(Message message, Language language,
                std::initializer_list<std::string_view> arguments) {
  const std::string_view text = MessageText(message, language);
  std::string said;
  std::size_t from = 0;
  for (const std::string_view argument : arguments) {
    const std::size_t at = text.find("{}", from);
    if (at == std::string_view::npos) break;
    said.append(text.substr(from, at - from)).append(argument);
    from = at + 2;
  }
  said.append(text.substr(from));
  return said;
}

}  // namespace beresta
