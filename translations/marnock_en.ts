<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>marnock::DeckControl</name>
    <message>
        <source>нет ТС</source>
        <translation>no TC</translation>
    </message>
    <message>
        <source>магнитофон</source>
        <translation>deck</translation>
    </message>
    <message>
        <source>связь…</source>
        <translation>linking…</translation>
    </message>
    <message>
        <source>Магнитофон: %1</source>
        <translation>Deck: %1</translation>
    </message>
    <message>
        <source>Магнитофон: %1
%2</source>
        <translation>Deck: %1
%2</translation>
    </message>
    <message>
        <source>Дека</source>
        <translation>Deck</translation>
    </message>
</context>
<context>
    <name>marnock::DeckDialog</name>
    <message>
        <source>LTC или VITC</source>
        <translation>LTC or VITC</translation>
    </message>
    <message>
        <source>Таймер 1</source>
        <translation>Timer 1</translation>
    </message>
    <message>
        <source>Таймер 2</source>
        <translation>Timer 2</translation>
    </message>
    <message>
        <source>Магнитофон</source>
        <translation>Deck</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Последовательный порт магнитофона: /dev/ttyUSB0, COM3</source>
        <translation>The deck&apos;s serial port: /dev/ttyUSB0, COM3</translation>
    </message>
    <message>
        <source>Время:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Какое время читать с магнитофона</source>
        <translation>Which time to read from the deck</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Подключиться к магнитофону &quot;Enter&quot;</source>
        <translation>Connect to the deck &quot;Enter&quot;</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Отключить магнитофон</source>
        <translation>Disconnect the deck</translation>
    </message>
    <message>
        <source>Тип:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Состояние:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Тайм-код магнитофона</source>
        <translation>The deck&apos;s time code</translation>
    </message>
    <message>
        <source>Укажите порт магнитофона.</source>
        <translation>Name the deck&apos;s port.</translation>
    </message>
</context>
<context>
    <name>marnock::EntryPanel</name>
    <message>
        <source>Коментарий к клипу</source>
        <translation>Comment on the clip</translation>
    </message>
    <message>
        <source>Название кассеты</source>
        <translation>Reel name</translation>
    </message>
    <message>
        <source>Имя клипа</source>
        <translation>Clip name</translation>
    </message>
    <message>
        <source>Точка IN</source>
        <translation>IN point</translation>
    </message>
    <message>
        <source>Точка OUT</source>
        <translation>OUT point</translation>
    </message>
    <message>
        <source>Точка IN+</source>
        <translation>IN+ point</translation>
    </message>
    <message>
        <source>Точка OUT+</source>
        <translation>OUT+ point</translation>
    </message>
    <message>
        <source>Вкл/Выкл &quot;+&quot; - &quot;-&quot; IN</source>
        <translation>On/Off &quot;+&quot; - &quot;-&quot; IN</translation>
    </message>
    <message>
        <source>&quot;+&quot; или &quot;-&quot; точки IN</source>
        <translation>&quot;+&quot; or &quot;-&quot; of the IN point</translation>
    </message>
    <message>
        <source>Вкл/Выкл &quot;+&quot; - &quot;-&quot; OUT</source>
        <translation>On/Off &quot;+&quot; - &quot;-&quot; OUT</translation>
    </message>
    <message>
        <source>&quot;+&quot; или &quot;-&quot; точки OUT</source>
        <translation>&quot;+&quot; or &quot;-&quot; of the OUT point</translation>
    </message>
    <message>
        <source>Вкл/Выкл IN + DUR</source>
        <translation>On/Off IN + DUR</translation>
    </message>
    <message>
        <source>Вкл/Выкл Коментарий</source>
        <translation>On/Off Comment</translation>
    </message>
    <message>
        <source>Коментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Название кассеты отсутствует</source>
        <translation>The reel name is missing</translation>
    </message>
    <message>
        <source>Имя клипа отсутствует</source>
        <translation>The clip name is missing</translation>
    </message>
</context>
<context>
    <name>marnock::ExportDialog</name>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Формат:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Файл:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Обзор…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>marnock::Form1</name>
    <message>
        <source>Восстановление</source>
        <translation>Recovery</translation>
    </message>
    <message>
        <source>Программа была закрыта аварийно. Восстановить несохранённые клипы?</source>
        <translation>The program was closed by a crash. Recover the unsaved clips?</translation>
    </message>
    <message>
        <source>Журнал восстановления повреждён. Восстановлены клипы до места повреждения.</source>
        <translation>The recovery journal is damaged. The clips up to the damage were recovered.</translation>
    </message>
    <message>
        <source> (F5, Insert: время источника; F4: к IN клипа; F7: пуск/пауза; F8/F9: кадр; Ctrl+F8/F9: секунда; Shift+F8/F9: перемотка)</source>
        <translation> (F5, Insert: time of the source; F4: to the clip&apos;s IN; F7: play/pause; F8/F9: frame; Ctrl+F8/F9: second; Shift+F8/F9: shuttle)</translation>
    </message>
    <message>
        <source> (F6, Insert: время источника; F7: пуск/пауза; F8/F9: кадр; Ctrl+F8/F9: секунда; Shift+F8/F9: перемотка)</source>
        <translation> (F6, Insert: time of the source; F7: play/pause; F8/F9: frame; Ctrl+F8/F9: second; Shift+F8/F9: shuttle)</translation>
    </message>
</context>
<context>
    <name>marnock::Form2</name>
    <message>
        <source>Калькулятор ТС</source>
        <translation>TC Calculator</translation>
    </message>
    <message>
        <source>Прибавить &quot;+&quot;</source>
        <translation>Add &quot;+&quot;</translation>
    </message>
    <message>
        <source>Вычесть &quot;-&quot;</source>
        <translation>Subtract &quot;-&quot;</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Свернуть калькулятор &quot;Ctrl + Enter&quot;</source>
        <translation>Minimize the calculator &quot;Ctrl + Enter&quot;</translation>
    </message>
    <message>
        <source>Выход из калькулятора &quot;Ctrl+Q&quot;</source>
        <translation>Close the calculator &quot;Ctrl+Q&quot;</translation>
    </message>
    <message>
        <source>Переброс результата в ...</source>
        <translation>Send the result to ...</translation>
    </message>
    <message>
        <source>В первое число калькулятора</source>
        <translation>To the calculator&apos;s first number</translation>
    </message>
    <message>
        <source>Во второе число калькулятора</source>
        <translation>To the calculator&apos;s second number</translation>
    </message>
    <message>
        <source>В точку IN редактора</source>
        <translation>To the editor&apos;s IN point</translation>
    </message>
    <message>
        <source>В точку OUT редактора</source>
        <translation>To the editor&apos;s OUT point</translation>
    </message>
    <message>
        <source>В точку IN &quot;+&quot; редактора</source>
        <translation>To the editor&apos;s IN &quot;+&quot; point</translation>
    </message>
    <message>
        <source>В точку OUT &quot;+&quot; редактора</source>
        <translation>To the editor&apos;s OUT &quot;+&quot; point</translation>
    </message>
    <message>
        <source>В точку DUR редактора</source>
        <translation>To the editor&apos;s DUR point</translation>
    </message>
    <message>
        <source>Первое число меньше второго</source>
        <translation>The first number is less than the second</translation>
    </message>
</context>
<context>
    <name>marnock::KeysHelp</name>
    <message>
        <source>Ввод клипа</source>
        <translation>Entering a clip</translation>
    </message>
    <message>
        <source>Enter в кассете, имени</source>
        <translation>Enter in reel, name</translation>
    </message>
    <message>
        <source>к следующему полю</source>
        <translation>to the next box</translation>
    </message>
    <message>
        <source>Enter в IN</source>
        <translation>Enter in IN</translation>
    </message>
    <message>
        <source>к OUT (IN + DUR: OUT из DUR)</source>
        <translation>to OUT (IN + DUR: OUT from DUR)</translation>
    </message>
    <message>
        <source>Enter в OUT</source>
        <translation>Enter in OUT</translation>
    </message>
    <message>
        <source>записать клип (Log Comment: к комментарию)</source>
        <translation>log the clip (Log Comment: to the comment)</translation>
    </message>
    <message>
        <source>Enter в комментарии</source>
        <translation>Enter in the comment</translation>
    </message>
    <message>
        <source>записать клип</source>
        <translation>log the clip</translation>
    </message>
    <message>
        <source>Enter в IN+, OUT+, DUR</source>
        <translation>Enter in IN+, OUT+, DUR</translation>
    </message>
    <message>
        <source>к точке IN</source>
        <translation>to the IN point</translation>
    </message>
    <message>
        <source>следующее, предыдущее поле</source>
        <translation>next, previous box</translation>
    </message>
    <message>
        <source>конец правки строки без записи</source>
        <translation>end editing a row without writing</translation>
    </message>
    <message>
        <source>Поля тайм-кода</source>
        <translation>Time code boxes</translation>
    </message>
    <message>
        <source>цифра на место курсора</source>
        <translation>a digit at the caret</translation>
    </message>
    <message>
        <source>стереть цифру</source>
        <translation>clear a digit</translation>
    </message>
    <message>
        <source>курсор по полю</source>
        <translation>move the caret</translation>
    </message>
    <message>
        <source>Список</source>
        <translation>List</translation>
    </message>
    <message>
        <source>строка выше</source>
        <translation>row above</translation>
    </message>
    <message>
        <source>строка ниже</source>
        <translation>row below</translation>
    </message>
    <message>
        <source>удалить клип</source>
        <translation>delete the clip</translation>
    </message>
    <message>
        <source>Файл и окно</source>
        <translation>File and window</translation>
    </message>
    <message>
        <source>новый список</source>
        <translation>new list</translation>
    </message>
    <message>
        <source>открыть список или видео</source>
        <translation>open a list or a video</translation>
    </message>
    <message>
        <source>сохранить (с сортировкой, если включена)</source>
        <translation>save (sorted, when sorting is on)</translation>
    </message>
    <message>
        <source>сохранить как</source>
        <translation>save as</translation>
    </message>
    <message>
        <source>отменить</source>
        <translation>undo</translation>
    </message>
    <message>
        <source>повторить</source>
        <translation>redo</translation>
    </message>
    <message>
        <source>о программе</source>
        <translation>about</translation>
    </message>
    <message>
        <source>свернуть окно</source>
        <translation>minimize the window</translation>
    </message>
    <message>
        <source>выход из программы</source>
        <translation>quit the program</translation>
    </message>
    <message>
        <source>это окно</source>
        <translation>this window</translation>
    </message>
    <message>
        <source>Esc при чтении</source>
        <translation>Esc while reading</translation>
    </message>
    <message>
        <source>прервать чтение файла</source>
        <translation>stop reading a file</translation>
    </message>
    <message>
        <source>Калькулятор</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>прибавить</source>
        <translation>add</translation>
    </message>
    <message>
        <source>вычесть</source>
        <translation>subtract</translation>
    </message>
    <message>
        <source>к другому числу</source>
        <translation>to the other number</translation>
    </message>
    <message>
        <source>свернуть калькулятор</source>
        <translation>minimize the calculator</translation>
    </message>
    <message>
        <source>закрыть калькулятор</source>
        <translation>close the calculator</translation>
    </message>
    <message>
        <source>Источник времени: LTC, видео, дека</source>
        <translation>Time source: LTC, video, deck</translation>
    </message>
    <message>
        <source>время в IN, к OUT</source>
        <translation>time into IN, to OUT</translation>
    </message>
    <message>
        <source>время в OUT</source>
        <translation>time into OUT</translation>
    </message>
    <message>
        <source>Insert в поле</source>
        <translation>Insert in a box</translation>
    </message>
    <message>
        <source>время в поле тайм-кода</source>
        <translation>time into the time code box</translation>
    </message>
    <message>
        <source>пуск / пауза</source>
        <translation>play / pause</translation>
    </message>
    <message>
        <source>кадр назад, вперёд</source>
        <translation>frame back, forward</translation>
    </message>
    <message>
        <source>секунда назад, вперёд</source>
        <translation>second back, forward</translation>
    </message>
    <message>
        <source>перемотка 2×, 4×, 8×</source>
        <translation>shuttle 2×, 4×, 8×</translation>
    </message>
    <message>
        <source>к IN выбранного клипа</source>
        <translation>to the selected clip's IN</translation>
    </message>
    <message>
        <source>Другие окна</source>
        <translation>Other windows</translation>
    </message>
    <message>
        <source>Видео: F4 … F9</source>
        <translation>Video: F4 … F9</translation>
    </message>
    <message>
        <source>как в главном окне</source>
        <translation>as in the main window</translation>
    </message>
    <message>
        <source>Видео: Esc</source>
        <translation>Video: Esc</translation>
    </message>
    <message>
        <source>закрыть видео</source>
        <translation>close the video</translation>
    </message>
    <message>
        <source>Магнитофон: Enter</source>
        <translation>Deck: Enter</translation>
    </message>
    <message>
        <source>подключить</source>
        <translation>connect</translation>
    </message>
    <message>
        <source>Частота: ↑, ↓, Enter</source>
        <translation>Frame rate: ↑, ↓, Enter</translation>
    </message>
    <message>
        <source>выбрать частоту кадров</source>
        <translation>choose the frame rate</translation>
    </message>
    <message>
        <source>Esc в окнах</source>
        <translation>Esc in the windows</translation>
    </message>
    <message>
        <source>закрыть, ничего не меняя</source>
        <translation>close, changing nothing</translation>
    </message>
    <message>
        <source>Клавиши</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>Клавиши Marnock</source>
        <translation>Marnock keys</translation>
    </message>
    <message>
        <source>Любая клавиша или щелчок мыши закрывает это окно</source>
        <translation>Any key or mouse click closes this window</translation>
    </message>
</context>
<context>
    <name>marnock::ListView</name>
    <message>
        <source>Название кассеты</source>
        <translation>Reel name</translation>
    </message>
    <message>
        <source>Имя клипа</source>
        <translation>Clip name</translation>
    </message>
    <message>
        <source>Точка IN</source>
        <translation>IN point</translation>
    </message>
    <message>
        <source>Точка OUT</source>
        <translation>OUT point</translation>
    </message>
    <message>
        <source>Длина клипа</source>
        <translation>Clip length</translation>
    </message>
    <message>
        <source>Коментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Сортировать</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Редактировать</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Время с ленты…</source>
        <translation>Time from tape…</translation>
    </message>
    <message>
        <source>Частота кадров…</source>
        <translation>Frame rate…</translation>
    </message>
    <message>
        <source>Магнитофон…</source>
        <translation>Deck…</translation>
    </message>
</context>
<context>
    <name>marnock::LiveTimeCode</name>
    <message>
        <source>нет ТС</source>
        <translation>no TC</translation>
    </message>
    <message>
        <source> (F5, Insert: время с ленты)</source>
        <translation> (F5, Insert: time from tape)</translation>
    </message>
    <message>
        <source> (F6, Insert: время с ленты)</source>
        <translation> (F6, Insert: time from tape)</translation>
    </message>
</context>
<context>
    <name>marnock::LtcDialog</name>
    <message>
        <source>Время с ленты</source>
        <translation>Time from tape</translation>
    </message>
    <message>
        <source>Брать время с ленты (LTC со звукового входа)</source>
        <translation>Take the time from the tape (LTC on the sound input)</translation>
    </message>
    <message>
        <source>вход по умолчанию</source>
        <translation>default input</translation>
    </message>
    <message>
        <source>Имя звукового входа PulseAudio; пусто: вход по умолчанию</source>
        <translation>The name of the PulseAudio sound input; empty: the default input</translation>
    </message>
    <message>
        <source>Звуковой вход:</source>
        <translation>Sound input:</translation>
    </message>
    <message>
        <source>Уровень сигнала:</source>
        <translation>Signal level:</translation>
    </message>
    <message>
        <source>Время:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Вход выключен.</source>
        <translation>The input is off.</translation>
    </message>
    <message>
        <source>Звуковой вход не открывается.</source>
        <translation>The sound input does not open.</translation>
    </message>
</context>
<context>
    <name>marnock::PlayerWindow</name>
    <message>
        <source>Видео</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>F7 пуск/пауза · F8/F9 кадр назад/вперёд · Ctrl+F8/F9 секунда · Shift+F8/F9 перемотка 2×, 4×, 8× · F5/F6 IN/OUT · F4 к IN клипа · F1 все клавиши · Esc закрыть</source>
        <translation>F7 play/pause · F8/F9 frame back/forward · Ctrl+F8/F9 second · Shift+F8/F9 shuttle 2×, 4×, 8× · F5/F6 IN/OUT · F4 to the clip&apos;s IN · F1 all keys · Esc close</translation>
    </message>
</context>
<context>
    <name>marnock::QtDesktop</name>
    <message>
        <source>С этим файлом не связана ни одна программа для монтажа.</source>
        <translation>No editing program is associated with this file.</translation>
    </message>
</context>
<context>
    <name>marnock::QtFileChooser</name>
    <message>
        <source>Экспорт - Marnock v%1</source>
        <translation>Export - Marnock v%1</translation>
    </message>
    <message>
        <source>Видео (%1)</source>
        <translation>Video (%1)</translation>
    </message>
</context>
<context>
    <name>marnock::QtLongRead</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>marnock::QtPrompt</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>marnock::RateDialog</name>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>marnock::Toolbar</name>
    <message>
        <source>Удалить все строчки Cntrl + N</source>
        <translation>Delete all rows Cntrl + N</translation>
    </message>
    <message>
        <source>Открыть Batch list Cntrl + O</source>
        <translation>Open Batch list Cntrl + O</translation>
    </message>
    <message>
        <source>Сохранить Cntrl + S</source>
        <translation>Save Cntrl + S</translation>
    </message>
    <message>
        <source>Сохранить как Cntrl + D</source>
        <translation>Save as Cntrl + D</translation>
    </message>
    <message>
        <source>Сортировать</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Калькулятор Time Code</source>
        <translation>Time Code calculator</translation>
    </message>
    <message>
        <source>Сведения о программе Cntrl + A</source>
        <translation>About the program Cntrl + A</translation>
    </message>
    <message>
        <source>Свернуть программу &quot;Ctrl+Enter&quot;</source>
        <translation>Minimize the program &quot;Ctrl+Enter&quot;</translation>
    </message>
    <message>
        <source>Выход из программы Cntrl + Q</source>
        <translation>Exit the program Cntrl + Q</translation>
    </message>
    <message>
        <source>Вкл\Выкл Звука</source>
        <translation>Sound On\Off</translation>
    </message>
    <message>
        <source>Автоматическое приращение номеров</source>
        <translation>Automatic increment of numbers</translation>
    </message>
    <message>
        <source>Сортировка по времени при сохранении</source>
        <translation>Sort by time on save</translation>
    </message>
    <message>
        <source>Загрузить в Adobe Premiere</source>
        <translation>Load into Adobe Premiere</translation>
    </message>
</context>
<context>
    <name>marnock::form3</name>
    <message>
        <source>Программа Marnock V %1</source>
        <translation>Marnock V %1</translation>
    </message>
    <message>
        <source>предназначена для быстрого набивания</source>
        <translation>is made for the quick typing</translation>
    </message>
    <message>
        <source>Time Code точек для последующего</source>
        <translation>of Time Code points for later</translation>
    </message>
    <message>
        <source>использования в Adobe Premiere 5-6</source>
        <translation>use in Adobe Premiere 5-6</translation>
    </message>
    <message>
        <source>Разработка: проект Marnock</source>
        <translation>Development: the Marnock project</translation>
    </message>
    <message>
        <source>Звук, графика и код — участники проекта</source>
        <translation>Sound, pictures and code — the project&apos;s people</translation>
    </message>
    <message>
        <source>2026 · проект Marnock</source>
        <translation>2026 · the Marnock project</translation>
    </message>
    <message>
        <source>Отзывы и вопросы — в трекер проекта</source>
        <translation>Feedback and questions — the project&apos;s tracker</translation>
    </message>
    <message>
        <source>Язык / Language: пункт меню списка (правая кнопка мыши); язык сменится при следующем запуске программы.</source>
        <translation>Язык / Language: an item of the list&apos;s menu (right mouse button); the language changes at the next start of the program.</translation>
    </message>
</context>
</TS>
