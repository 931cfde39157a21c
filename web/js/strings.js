// The page's own words, one table per language. What the quest produces,
// the panes' captions that the quest's language fixes («Memo1», «Memo2»,
// «Инвентарь», «Ввод») and the error messages worded as the desktop's are
// not here: they read the same in every language.

export const STRINGS = {
  ru: {
    'open': 'Открыть квест…',
    'open.title': 'Открыть файл квеста (или перетащить его на страницу)',
    'demo': 'Демо',
    'demo.title': 'Сыграть демонстрационный квест',
    'afresh': 'Начать заново',
    'afresh.title': 'Сыграть квест снова с начала, даже если он продолжен из автосохранения (Отменить вернёт игру)',
    'stop': 'Стоп',
    'stop.title': 'Прервать идущий ход',
    'reload': 'Перезагрузить квест',
    'reload.title': 'Прочитать файл квеста заново и повторить ходы этой игры на новом тексте, чтобы остаться на том же месте',
    'reload.pick': 'Выберите файл квеста ещё раз, чтобы перезагрузить его.',
    'reloaded': 'Квест перезагружен; вы на том же месте.',
    'changed': 'Файл квеста «{0}» изменился.',
    'changed.label': 'Квест изменился',
    'undo': 'Отменить',
    'undo.title': 'Отменить последнее действие (Ctrl+Z)',
    'redo': 'Повторить',
    'redo.title': 'Повторить отменённое действие (Ctrl+Y)',
    'export': 'Сохранить игру',
    'export.title': 'Скачать игру файлом сохранения, который открывает и настольный плеер',
    'import': 'Загрузить игру…',
    'import.title': 'Продолжить игру из файла сохранения этой страницы или настольного плеера',
    'about': 'О программе',
    'language': 'Язык',
    'language.auto': 'Как в браузере',
    'story': 'История',
    'log': 'Журнал',
    'log.label': 'Журнал: каждая выполненная строка',
    'cancel': 'Отмена',
    'close': 'Закрыть',
    'continue': 'Продолжить',
    'resume': 'Игра «{0}» продолжена с места, где вы остановились.',
    'resume.label': 'Последняя игра',
    'running': 'Идёт ход…',
    'continued': 'Продолжено из автосохранения.',
    'restored': 'Восстановлено из {0}.',
    'drop': 'Отпустите файл квеста, чтобы открыть его',
    'no-start': 'Плеер не смог запуститься ({0}). Откройте beresta.html или раздайте эту папку по HTTP, например командой tools/web.sh serve.',
    'updated': 'Установлена новая версия, {0}.',
    'update-ready': 'Загружена новая версия; она начнёт работу при следующем запуске.',
    'address-refused': 'адрес квеста должен быть относительным адресом на этом сайте',
    'about.title': 'Beresta {0}',
    'about.text': 'Плеер текстовых квестов. Выборы — ссылки: щёлкните их, нажмите их цифру 1–9 или дойдите до них клавишей Tab и нажмите Enter. Ctrl+Z и Ctrl+Y отменяют и повторяют действие.',
    'about.storage': 'Квесты и их автосохранения хранятся в браузере, не более {0}: сверх этого первыми удаляются те, что давно не открывались (текущая игра остаётся всегда). Сейчас занято {1}.',
    'about.log': 'Журнал хранит первую строку и последние {0} строк.',
    'about.offline': 'После первого посещения страница работает и без сети.',
    'size.bytes': '{0} байт',
    'size.mib': '{0} МиБ',
    'examples': 'Примеры',
  },
  en: {
    'open': 'Open quest…',
    'open.title': 'Open a quest file (or drop one on the page)',
    'demo': 'Demo',
    'demo.title': 'Play the demo quest',
    'afresh': 'Start afresh',
    'afresh.title': 'Play the quest again from its start, also when it continued from its autosave (Undo takes it back)',
    'stop': 'Stop',
    'stop.title': 'End the run that is going on',
    'reload': 'Reload quest',
    'reload.title': 'Read the quest file again and make this game\'s moves again on the new text, to stay where you are',
    'reload.pick': 'Pick the quest file again to reload it.',
    'reloaded': 'Quest reloaded; you are where you were.',
    'changed': 'The quest file "{0}" has changed.',
    'changed.label': 'Quest changed',
    'undo': 'Undo',
    'undo.title': 'Take back the last action (Ctrl+Z)',
    'redo': 'Redo',
    'redo.title': 'Make the action taken back again (Ctrl+Y)',
    'export': 'Export save',
    'export.title': 'Download the game as a save file, which the desktop player opens too',
    'import': 'Import save…',
    'import.title': 'Continue a game from a save file, of this page or of the desktop player',
    'about': 'About',
    'language': 'Language',
    'language.auto': 'As the browser',
    'story': 'Story',
    'log': 'Log',
    'log.label': 'Log: every line run',
    'cancel': 'Cancel',
    'close': 'Close',
    'continue': 'Continue',
    'resume': 'The game of “{0}” continues where you left it.',
    'resume.label': 'Last game',
    'running': 'Running…',
    'continued': 'Continued from the autosave.',
    'restored': 'Restored {0}.',
    'drop': 'Drop the quest file to open it',
    'no-start': 'The player could not start ({0}). Open beresta.html, or serve this folder over HTTP, for instance with tools/web.sh serve.',
    'updated': 'A new version was installed, {0}.',
    'update-ready': 'A new version is ready; it starts the next time.',
    'address-refused': 'a quest address must be a relative address on this site',
    'about.title': 'Beresta {0}',
    'about.text': 'A player for text quests. Choices are links: click them, press their digit 1–9, or reach them with Tab and press Enter. Ctrl+Z and Ctrl+Y undo and redo.',
    'about.storage': 'Quests and their autosaves are kept in the browser within {0}: past it, those unused longest go first (the game being played always stays). Now in use: {1}.',
    'about.log': 'The log keeps its first line and the last {0} lines.',
    'about.offline': 'After the first visit the page works with no network.',
    'size.bytes': '{0} bytes',
    'size.mib': '{0} MiB',
    'examples': 'Examples',
  },
};

export const LANGUAGES = Object.keys(STRINGS);
const LANGUAGE_KEY = 'beresta.language';

function stored() {
  try {
    return globalThis.localStorage?.getItem(LANGUAGE_KEY) || '';
  } catch {
    return '';
  }
}

// The language chosen in the menu, or '' to follow the browser.
export function chosenLanguage() {
  const choice = stored();
  return LANGUAGES.includes(choice) ? choice : '';
}

export function chooseLanguage(language) {
  try {
    if (LANGUAGES.includes(language)) globalThis.localStorage?.setItem(LANGUAGE_KEY, language);
    else globalThis.localStorage?.removeItem(LANGUAGE_KEY);
  } catch {
    // the choice holds for this visit only
  }
}

// Russian for a browser whose first language we have is Russian; English
// otherwise.
export function browserLanguage(languages = globalThis.navigator?.languages || []) {
  for (const tag of languages) {
    const base = String(tag).toLowerCase().split('-')[0];
    if (LANGUAGES.includes(base)) return base;
  }
  return 'en';
}

export function pageLanguage() {
  return chosenLanguage() || browserLanguage();
}

// A string of the language with {0}, {1}... filled in.
export function text(language, key, ...args) {
  const table = STRINGS[language] || STRINGS.en;
  const template = table[key] ?? STRINGS.en[key] ?? key;
  return template.replace(/\{(\d)\}/g, (_, n) => String(args[Number(n)] ?? ''));
}

// A size as the tables word it.
export function sizeText(language, bytes) {
  const mib = 1 << 20;
  if (bytes >= mib) return text(language, 'size.mib', Math.round((bytes / mib) * 10) / 10);
  return text(language, 'size.bytes', bytes);
}

// Puts the language's words into the document: data-text (content),
// data-title and data-label (aria-label) name keys; <html lang> follows.
export function applyLanguage(document, language) {
  document.documentElement.lang = language;
  for (const el of document.querySelectorAll('[data-text]')) el.textContent = text(language, el.dataset.text);
  for (const el of document.querySelectorAll('[data-title]')) el.title = text(language, el.dataset.title);
  for (const el of document.querySelectorAll('[data-label]')) {
    el.setAttribute('aria-label', text(language, el.dataset.label));
  }
}
