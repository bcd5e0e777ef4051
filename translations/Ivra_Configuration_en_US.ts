<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ArchiveChart</name>
    <message>
        <source>Ошибка открытия файла %1</source>
        <translation>Cannot open the file %1</translation>
    </message>
    <message>
        <source>Файл %1 не является архивом детектора: его строки не похожи на записи архива.</source>
        <translation>The file %1 is not a detector archive: its lines do not look like archive records.</translation>
    </message>
    <message>
        <source>Файл записан другим детектором: значения показаны в базовых единицах каналов, пороги взяты из записей архива.</source>
        <translation>The file was written by another detector: values are shown in the channels&apos; base units, thresholds are taken from the archive records.</translation>
    </message>
    <message>
        <source>Детектор не подключен: значения показаны в базовых единицах каналов, пороги взяты из записей архива.</source>
        <translation>No detector connected: values are shown in the channels&apos; base units, thresholds are taken from the archive records.</translation>
    </message>
    <message>
        <source>Канал %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Файл архива %1 пуст: в нём нет ни одной записи.</source>
        <translation>The archive file %1 is empty: it holds no records.</translation>
    </message>
    <message>
        <source>Включение</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>Выключение</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>Прошивка</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Настройки %1</source>
        <translation>Settings %1</translation>
    </message>
    <message>
        <source>BUMP TEST</source>
        <translation>BUMP TEST</translation>
    </message>
    <message>
        <source>Калибровка %1</source>
        <translation>Calibration %1</translation>
    </message>
    <message>
        <source>Поврежденная запись</source>
        <translation>Damaged record</translation>
    </message>
    <message>
        <source>ошибка микросхемы памяти</source>
        <translation>memory chip error</translation>
    </message>
    <message>
        <source>ошибка микросхемы измерений</source>
        <translation>measuring chip error</translation>
    </message>
    <message>
        <source>Детектор: %1</source>
        <translation>Detector: %1</translation>
    </message>
    <message>
        <source>%1: отказ сенсора</source>
        <translation>%1: sensor failure</translation>
    </message>
    <message>
        <source>порог 1</source>
        <translation>threshold 1</translation>
    </message>
    <message>
        <source>порог 2</source>
        <translation>threshold 2</translation>
    </message>
    <message>
        <source>порог 3</source>
        <translation>threshold 3</translation>
    </message>
    <message>
        <source>STEL</source>
        <translation>STEL</translation>
    </message>
    <message>
        <source>TWA</source>
        <translation>TWA</translation>
    </message>
    <message>
        <source>диапазон</source>
        <translation>range</translation>
    </message>
    <message>
        <source>%1: тревога (%2)</source>
        <translation>%1: alarm (%2)</translation>
    </message>
</context>
<context>
    <name>ArchiveChartView</name>
    <message>
        <source>Порог 1</source>
        <translation>Threshold 1</translation>
    </message>
    <message>
        <source>Порог 2</source>
        <translation>Threshold 2</translation>
    </message>
    <message>
        <source>выключен</source>
        <translation>off</translation>
    </message>
    <message>
        <source>детектор выключен</source>
        <translation>detector off</translation>
    </message>
    <message>
        <source>нет значения</source>
        <translation>no value</translation>
    </message>
</context>
<context>
    <name>ArchiveChartWindow</name>
    <message>
        <source>График архива</source>
        <translation>Archive chart</translation>
    </message>
    <message>
        <source>Колесо мыши — масштаб по времени; рамка левой кнопкой — увеличение; правая кнопка — сдвиг; двойной щелчок — весь архив; щелчок по легенде — показать или скрыть канал.</source>
        <translation>Mouse wheel: zoom in time; frame with the left button: zoom in; right button: pan; double click: whole archive; click on the legend: show or hide a channel.</translation>
    </message>
    <message>
        <source>Весь архив</source>
        <translation>Whole archive</translation>
    </message>
    <message>
        <source>Сохранить PNG...</source>
        <translation>Save PNG...</translation>
    </message>
    <message>
        <source>Сохранить PDF...</source>
        <translation>Save PDF...</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>График архива — %1</source>
        <translation>Archive chart — %1</translation>
    </message>
    <message>
        <source>%1: записей %2 (измерений %3), с %4 по %5</source>
        <translation>%1: %2 records (%3 measurements), from %4 to %5</translation>
    </message>
    <message>
        <source>Пропущено строк другой длины (например, обрезанная последняя строка): %1.</source>
        <translation>Lines of another length skipped (for example a cut last line): %1.</translation>
    </message>
    <message>
        <source>Наведите указатель на график: здесь появятся время, значения каналов и события.</source>
        <translation>Point at the chart: the time, the channel values and the events appear here.</translation>
    </message>
    <message>
        <source>тревога</source>
        <translation>alarm</translation>
    </message>
    <message>
        <source>отказ</source>
        <translation>fault</translation>
    </message>
    <message>
        <source>детектор выключен</source>
        <translation>detector off</translation>
    </message>
    <message>
        <source>вертикальные линии — события архива</source>
        <translation>vertical lines: archive events</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>Изображение PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1</source>
        <translation>Could not write the file %1</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
</context>
<context>
    <name>ArchiveRecords</name>
    <message>
        <source>Включение;</source>
        <translation>Power on;</translation>
    </message>
    <message>
        <source>Выключение;</source>
        <translation>Power off;</translation>
    </message>
    <message>
        <source>Прошивка;</source>
        <translation>Firmware update;</translation>
    </message>
    <message>
        <source>Поврежденный лог;</source>
        <translation>Damaged record;</translation>
    </message>
</context>
<context>
    <name>ArchiveReport</name>
    <message>
        <source>Отчёт можно сохранить только в файл txt, csv или xlsx</source>
        <translation>A report can only be saved to a txt, csv or xlsx file</translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation>File open error</translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation>Working...</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ошибка записи отчёта: %1</source>
        <translation>The report could not be written: %1</translation>
    </message>
    <message>
        <source>Экспорт прерван: в отчёте только часть записей</source>
        <translation>Export cancelled: the report holds only part of the records</translation>
    </message>
    <message>
        <source>x — номер канала;</source>
        <translation>x — channel number;</translation>
    </message>
    <message>
        <source>Ошибки канала:;</source>
        <translation>Channel errors:;</translation>
    </message>
    <message>
        <source>Ax0 - Превышение порог 1;</source>
        <translation>Ax0 - Threshold 1 exceeded;</translation>
    </message>
    <message>
        <source>Ax1 - Превышение порог 2;</source>
        <translation>Ax1 - Threshold 2 exceeded;</translation>
    </message>
    <message>
        <source>Ax2 - Превышение порог 3;</source>
        <translation>Ax2 - Threshold 3 exceeded;</translation>
    </message>
    <message>
        <source>Ax3 - Превышение порог STEL;</source>
        <translation>Ax3 - STEL threshold exceeded;</translation>
    </message>
    <message>
        <source>Ax4 - Превышение порог TWA;</source>
        <translation>Ax4 - TWA threshold exceeded;</translation>
    </message>
    <message>
        <source>Ax5 - Превышение диапазона;</source>
        <translation>Ax5 - Range exceeded;</translation>
    </message>
    <message>
        <source>Предупреждения системы:;</source>
        <translation>System warnings:;</translation>
    </message>
    <message>
        <source>Wx7 - Ошибка при калибровке нуля;</source>
        <translation>Wx7 - Zero calibration error;</translation>
    </message>
    <message>
        <source>Wx8 - Ошибка при калибровке;</source>
        <translation>Wx8 - Calibration error;</translation>
    </message>
    <message>
        <source>Wx9 - Необходимость периодической калибровки;</source>
        <translation>Wx9 - Periodic calibration due;</translation>
    </message>
    <message>
        <source>WA1 - Необходимость периодического BUMP TEST;</source>
        <translation>WA1 - Periodic BUMP TEST due;</translation>
    </message>
    <message>
        <source>WA2 - Критично низкий заряд аккумулятора;</source>
        <translation>WA2 - Battery critically low;</translation>
    </message>
    <message>
        <source>Ошибки системы:;</source>
        <translation>System errors:;</translation>
    </message>
    <message>
        <source>Ex6 - Сенсор вышел из строя или не подключен;</source>
        <translation>Ex6 - Sensor failed or not connected;</translation>
    </message>
    <message>
        <source>FA3 - Ошибка микросхемы памяти;</source>
        <translation>FA3 - Memory chip error;</translation>
    </message>
    <message>
        <source>FA4 - Ошибка микросхемы измерений;</source>
        <translation>FA4 - Measuring chip error;</translation>
    </message>
    <message>
        <source>WA5 - Ошибка микросхемы BLE;</source>
        <translation>WA5 - BLE chip error;</translation>
    </message>
    <message>
        <source>WA6 - Ошибка GPS;</source>
        <translation>WA6 - GPS error;</translation>
    </message>
    <message>
        <source>WA7 - Ошибка GSM;</source>
        <translation>WA7 - GSM error;</translation>
    </message>
    <message>
        <source>WA8 - Ошибка LORA;</source>
        <translation>WA8 - LORA error;</translation>
    </message>
    <message>
        <source>WA9 - Ошибка LCD;</source>
        <translation>WA9 - LCD error;</translation>
    </message>
    <message>
        <source>Серийный номер:;</source>
        <translation>Serial number:;</translation>
    </message>
    <message>
        <source>Канал:;</source>
        <translation>Channel:;</translation>
    </message>
    <message>
        <source>Статус:;</source>
        <translation>Status:;</translation>
    </message>
    <message>
        <source>Единица измерения:;</source>
        <translation>Unit:;</translation>
    </message>
    <message>
        <source>Дата последней калибровки:;</source>
        <translation>Last calibration:;</translation>
    </message>
    <message>
        <source>Дата последнего BUMP TEST:;</source>
        <translation>Last BUMP TEST:;</translation>
    </message>
    <message>
        <source>Порог 1:;</source>
        <translation>Alarm 1:;</translation>
    </message>
    <message>
        <source>Порог 2:;</source>
        <translation>Alarm 2:;</translation>
    </message>
    <message>
        <source>Порог 3:;</source>
        <translation>Alarm 3:;</translation>
    </message>
    <message>
        <source>Диапазон:;</source>
        <translation>Range:;</translation>
    </message>
    <message>
        <source>Порог TWA:;</source>
        <translation>TWA limit:;</translation>
    </message>
    <message>
        <source>Порог STEL:;</source>
        <translation>STEL limit:;</translation>
    </message>
    <message>
        <source>Интервал STEL:;</source>
        <translation>STEL interval:;</translation>
    </message>
    <message>
        <source>Канал включен;</source>
        <translation>Channel on;</translation>
    </message>
    <message>
        <source>Дата/Время:;</source>
        <translation>Date/Time:;</translation>
    </message>
    <message>
        <source>Лог №:;</source>
        <translation>Rec. no.:;</translation>
    </message>
    <message>
        <source>Тип лога:;</source>
        <translation>Record type:;</translation>
    </message>
    <message>
        <source>Статус прибора:;</source>
        <translation>Device status:;</translation>
    </message>
    <message>
        <source>BUMP TEST:;</source>
        <translation>BUMP TEST:;</translation>
    </message>
    <message>
        <source> TWA:;</source>
        <translation> TWA:;</translation>
    </message>
    <message>
        <source> АЦП 0:;</source>
        <translation> ADC 0:;</translation>
    </message>
    <message>
        <source> АЦП нуля:</source>
        <translation> zero ADC:</translation>
    </message>
    <message>
        <source> АЦП д.:;</source>
        <translation> ADC s.:;</translation>
    </message>
    <message>
        <source> АЦП диапазона:</source>
        <translation> span ADC:</translation>
    </message>
    <message>
        <source>Заряд батареи:;</source>
        <translation>Battery:;</translation>
    </message>
    <message>
        <source>Температура:;</source>
        <translation>Temperature:;</translation>
    </message>
    <message>
        <source>Интервал калибровки:;</source>
        <translation>Calibration interval:;</translation>
    </message>
    <message>
        <source>Интервал BUMP TEST:;</source>
        <translation>BUMP TEST interval:;</translation>
    </message>
    <message>
        <source>Измерение;</source>
        <translation>Measurement;</translation>
    </message>
    <message>
        <source>Да;</source>
        <translation>Yes;</translation>
    </message>
    <message>
        <source>Нет;</source>
        <translation>No;</translation>
    </message>
    <message>
        <source>Отключен;</source>
        <translation>Off;</translation>
    </message>
    <message>
        <source>Настройка </source>
        <translation>Settings </translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса компоновки,
осталось %n секунд</source>
        <translation>
            <numerusform>Building the report,
%n second left</numerusform>
            <numerusform>Building the report,
%n seconds left</numerusform>
        </translation>
    </message>
    <message>
        <source>Отчёт сохранён</source>
        <translation>Report saved</translation>
    </message>
    <message numerus="yes">
        <source>Отчёт сохранён, пропущено повреждённых строк: %n</source>
        <translation>
            <numerusform>Report saved, %n damaged line skipped</numerusform>
            <numerusform>Report saved, %n damaged lines skipped</numerusform>
        </translation>
    </message>
    <message>
        <source>Архив %1</source>
        <translation>Archive %1</translation>
    </message>
</context>
<context>
    <name>ArchiveTransfer</name>
    <message>
        <source>Ошибка обмена данными</source>
        <translation>Data exchange error</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Архив этой модели не читается</source>
        <translation>This model&apos;s archive cannot be read</translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation>File open error</translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation>In progress...</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ошибка записи файла</source>
        <translation>File write error</translation>
    </message>
    <message>
        <source>Файл синхронизированного архива поврежден</source>
        <translation>The synchronised archive file is damaged</translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса скачивания,
осталось %n секунд</source>
        <translation>
            <numerusform>Downloading,
%n second left</numerusform>
            <numerusform>Downloading,
%n seconds left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса,
осталось %n секунд</source>
        <translation>
            <numerusform>In progress,
%n second left</numerusform>
            <numerusform>In progress,
%n seconds left</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Скачивание архива</source>
        <translation>Archive download</translation>
    </message>
    <message>
        <source>Скачать архив</source>
        <translation>Download archive</translation>
    </message>
    <message>
        <source>Синхронизировать архив</source>
        <translation>Synchronise archive</translation>
    </message>
    <message>
        <source>Скачать синхронизованый
 архив</source>
        <translation>Download synchronised
 archive</translation>
    </message>
    <message>
        <source>Скачать архив только с ошибками</source>
        <translation>Download only records with errors</translation>
    </message>
    <message>
        <source>Скачать полный архив для производства</source>
        <translation>Download the full archive for production</translation>
    </message>
    <message>
        <source>Фильтр дата и время</source>
        <translation>Date and time filter</translation>
    </message>
    <message>
        <source>Начало:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy H:mm:ss</source>
        <translation>dd.MM.yyyy H:mm:ss</translation>
    </message>
    <message>
        <source>Конец:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>Настройки архива</source>
        <translation>Archive settings</translation>
    </message>
    <message>
        <source>Вкл/Выкл записи арх.:</source>
        <translation>Archive recording on/off:</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Начальный адрес арх:</source>
        <translation>Archive start address:</translation>
    </message>
    <message>
        <source>Текущий адрес арх:</source>
        <translation>Archive current address:</translation>
    </message>
    <message>
        <source>Интервал записи арх:</source>
        <translation>Archive recording interval:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Интервал записи арх
в режиме порогов:</source>
        <translation>Archive recording interval
above a threshold:</translation>
    </message>
    <message>
        <source> sec</source>
        <translation> sec</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Архив синхронизирован</source>
        <translation>Archive synchronised</translation>
    </message>
    <message>
        <source>Архив не синхронизирован</source>
        <translation>Archive not synchronised</translation>
    </message>
    <message>
        <source>Файл архива</source>
        <translation>Archive file</translation>
    </message>
    <message>
        <source>(*.txt);;(*.csv);;(*.xlsx);</source>
        <translation>(*.txt);;(*.csv);;(*.xlsx);</translation>
    </message>
    <message>
        <source>Ожидайте</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Ошибка скачивания</source>
        <translation>Download error</translation>
    </message>
    <message>
        <source>Успешное скачивание</source>
        <translation>Download successful</translation>
    </message>
    <message>
        <source>За выбранный период записей нет, отчёт не создан</source>
        <translation>No records in the chosen period, no report made</translation>
    </message>
    <message>
        <source>Отчёт не сохранён</source>
        <translation>Report not saved</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Нет файла архива: сначала скачайте или синхронизируйте архив</source>
        <translation>No archive file: download or synchronise the archive first</translation>
    </message>
    <message>
        <source>Синхронизация архива отменена</source>
        <translation>Archive synchronisation cancelled</translation>
    </message>
    <message>
        <source>Скачивание отменено</source>
        <translation>Download cancelled</translation>
    </message>
</context>
<context>
    <name>AuthorizationWindow</name>
    <message>
        <source>Авторизация</source>
        <translation>Authorization</translation>
    </message>
    <message>
        <source>Логин:</source>
        <translation>Login:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Авторизоваться</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Чтение заводских параметров</source>
        <translation>Reading factory settings</translation>
    </message>
    <message>
        <source>Введите пароль:</source>
        <translation>Enter the password:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Вы успешно авторизовались</source>
        <translation>You have logged in</translation>
    </message>
    <message>
        <source>Вы не успешно авторизовались</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>Нет прав доступа</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>Введите пароль</source>
        <translation>Enter the password</translation>
    </message>
</context>
<context>
    <name>Calibration</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Статусное состояние</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Калибровать ноль</source>
        <translation>Calibrate zero</translation>
    </message>
    <message>
        <source>Калибровать диапазон</source>
        <translation>Calibrate span</translation>
    </message>
    <message>
        <source>BUMP Test start</source>
        <translation>BUMP Test start</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Выключить сигнализацию</source>
        <translation>Alarm signalling off</translation>
    </message>
    <message>
        <source>Блокировка калибровки
через меню</source>
        <translation>Calibration through
the menu blocked</translation>
    </message>
    <message>
        <source>Инт. BUMP TEST:</source>
        <translation>BUMP test interval:</translation>
    </message>
    <message>
        <source> day</source>
        <translation> day</translation>
    </message>
    <message>
        <source>Температура прибора:</source>
        <translation>Device temperature:</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>Давление:</source>
        <translation>Pressure:</translation>
    </message>
    <message>
        <source> мм рт. ст.</source>
        <translation> mm Hg</translation>
    </message>
    <message>
        <source>Подтвердить калибровку</source>
        <translation>Confirm calibration</translation>
    </message>
    <message>
        <source>BUMP Test stop</source>
        <translation>BUMP Test stop</translation>
    </message>
    <message>
        <source>Подайте нулевой газ</source>
        <translation>Apply zero gas</translation>
    </message>
    <message>
        <source>Подайте калибровочный газ</source>
        <translation>Apply calibration gas</translation>
    </message>
    <message>
        <source>Подайте газ концетрацией выше пороговой</source>
        <translation>Apply gas above the alarm threshold</translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation>Data exchange error</translation>
    </message>
    <message>
        <source>Успешное выполнение</source>
        <translation>Completed successfully</translation>
    </message>
    <message>
        <source>Ошибка выполнения</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Тест не остановлен: ошибка обмена данными</source>
        <translation>The test was not stopped: data exchange error</translation>
    </message>
    <message>
        <source>Тест прерван: прибор не выполняет BUMP тест</source>
        <translation>Test interrupted: the detector is not running the bump test</translation>
    </message>
    <message>
        <source>Идет передача данных...</source>
        <translation>Transferring data...</translation>
    </message>
    <message>
        <source>Свидетельство...</source>
        <translation>Certificate...</translation>
    </message>
    <message>
        <source>, партия %1</source>
        <translation>, lot %1</translation>
    </message>
    <message>
        <source> (просрочен)</source>
        <translation> (expired)</translation>
    </message>
    <message>
        <source>Баллон с газом</source>
        <translation>Gas cylinder</translation>
    </message>
    <message>
        <source>Срок годности баллона истёк %1</source>
        <translation>The cylinder expired on %1</translation>
    </message>
</context>
<context>
    <name>Calibration_Channel</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>CO Калибровка Сенсора</source>
        <translation>CO Sensor calibration</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Интервал кал.:</source>
        <translation>Calib. interval:</translation>
    </message>
    <message>
        <source>Кал-ый газ:</source>
        <translation>Calib. gas:</translation>
    </message>
    <message>
        <source>Текущая к-ия:</source>
        <translation>Current conc.:</translation>
    </message>
    <message>
        <source>&quot;t&quot; сенсора:</source>
        <translation>Sensor &quot;t&quot;:</translation>
    </message>
    <message>
        <source>Влажность:</source>
        <translation>Humidity:</translation>
    </message>
    <message>
        <source> day</source>
        <translation> day</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>&quot;t&quot; кал. &quot;0&quot;:</source>
        <translation>&quot;t&quot; at &quot;0&quot;:</translation>
    </message>
    <message>
        <source>АЦП &quot;0&quot;:</source>
        <translation>ADC &quot;0&quot;:</translation>
    </message>
    <message>
        <source>Те-е АЦП:</source>
        <translation>ADC now:</translation>
    </message>
    <message>
        <source>АЦП ч-и:</source>
        <translation>ADC sens.:</translation>
    </message>
    <message>
        <source>Conc. raw:</source>
        <translation>Conc. raw:</translation>
    </message>
    <message>
        <source>Калибровка Сенсора</source>
        <translation>Sensor calibration</translation>
    </message>
    <message>
        <source>Порог 1:</source>
        <translation>Threshold 1:</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Ошибка передачи</source>
        <translation>Transfer error</translation>
    </message>
    <message>
        <source>Выполнено</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>Certificate</name>
    <message>
        <source>Свидетельство о проверке срабатывания (BUMP TEST)</source>
        <translation>Bump test certificate</translation>
    </message>
    <message>
        <source>Свидетельство о калибровке</source>
        <translation>Calibration certificate</translation>
    </message>
    <message>
        <source>Прибор:</source>
        <translation>Detector:</translation>
    </message>
    <message>
        <source>Заводской номер:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>Версия ПО:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Выполнил:</source>
        <translation>Performed by:</translation>
    </message>
    <message>
        <source>Результат:</source>
        <translation>Result:</translation>
    </message>
    <message>
        <source>годен</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>не годен</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>Следующая дата:</source>
        <translation>Next due:</translation>
    </message>
    <message>
        <source>Канал</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Этап</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Газ</source>
        <translation>Gas</translation>
    </message>
    <message>
        <source>Баллон</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>Партия</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>До</source>
        <translation>As found</translation>
    </message>
    <message>
        <source>После</source>
        <translation>As left</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>ноль</source>
        <translation>zero</translation>
    </message>
    <message>
        <source>чувствительность</source>
        <translation>span</translation>
    </message>
    <message>
        <source>проверка</source>
        <translation>check</translation>
    </message>
    <message>
        <source>годен до</source>
        <translation>expires</translation>
    </message>
    <message>
        <source>Подпись:</source>
        <translation>Signature:</translation>
    </message>
    <message>
        <source>Ошибка записи файла %1</source>
        <translation>Error writing file %1</translation>
    </message>
    <message>
        <source>Свидетельство</source>
        <translation>Certificate</translation>
    </message>
    <message>
        <source>В истории нет калибровки этого прибора</source>
        <translation>The history has no calibration of this detector</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>В истории нет BUMP теста этого прибора</source>
        <translation>The history has no bump test of this detector</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Связь с прибором прервалась: прибор перезапустился или был переподключён. Операция остановлена и не завершена; повторите её.</source>
        <translation>The link to the detector was interrupted: the detector restarted or was reconnected. The operation was stopped and not completed; repeat it.</translation>
    </message>
    <message>
        <source>Прибор отказался выполнить запрос (ответ-исключение Modbus).</source>
        <translation>The detector refused the request (Modbus exception reply).</translation>
    </message>
    <message>
        <source>Прибор отказался выполнить запрос (ответ-исключение Modbus, код %1).</source>
        <translation>The detector refused the request (Modbus exception reply, code %1).</translation>
    </message>
    <message>
        <source>Ответ прибора искажён: помехи на линии или плохой контакт в кабеле.</source>
        <translation>The detector&apos;s reply was corrupted: noise on the line or a poor contact in the cable.</translation>
    </message>
    <message>
        <source>Ответ прибора не соответствует запросу.</source>
        <translation>The detector&apos;s reply does not match the request.</translation>
    </message>
    <message>
        <source>Прибор не отвечает: проверьте кабель и что прибор включён.</source>
        <translation>The detector does not answer: check the cable and that the detector is switched on.</translation>
    </message>
</context>
<context>
    <name>ConfigFile</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation>File open error</translation>
    </message>
    <message>
        <source>Ошибка записи файла</source>
        <translation>File write error</translation>
    </message>
    <message>
        <source>Ошибка размера файла конфигурации</source>
        <translation>Configuration file size error</translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation>In progress...</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ошибка формата файла конфигурации</source>
        <translation>Configuration file format error</translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса,
осталось %n секунд</source>
        <translation>
            <numerusform>In progress,
%n second left</numerusform>
            <numerusform>In progress,
%n seconds left</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConfigFileButtons</name>
    <message>
        <source>Файл конфигурации</source>
        <translation>Configuration file</translation>
    </message>
    <message>
        <source>(*.txt)</source>
        <translation>(*.txt)</translation>
    </message>
</context>
<context>
    <name>Connect_com_port</name>
    <message>
        <source>нет прав доступа к %1: добавьте пользователя в группу dialout и войдите в систему заново</source>
        <translation>no access to %1: add the user to the dialout group and log in again</translation>
    </message>
    <message>
        <source>порт %1 не найден</source>
        <translation>port %1 not found</translation>
    </message>
    <message>
        <source>Подключение устройства</source>
        <translation>Device connection</translation>
    </message>
    <message>
        <source>COM port</source>
        <translation>COM port</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Rescan</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Addr </source>
        <translation>Addr </translation>
    </message>
    <message>
        <source>IVRA M1 v0.01</source>
        <translation>IVRA M1 v0.01</translation>
    </message>
    <message>
        <source>IVRA M4 v0.01</source>
        <translation>IVRA M4 v0.01</translation>
    </message>
    <message>
        <source>IVRA M4 Plus(4) v0.01</source>
        <translation>IVRA M4 Plus(4) v0.01</translation>
    </message>
    <message>
        <source>IVRA M4 Plus v0.01</source>
        <translation>IVRA M4 Plus v0.01</translation>
    </message>
    <message>
        <source>IVRA M1 v0.02</source>
        <translation>IVRA M1 v0.02</translation>
    </message>
    <message>
        <source>IVRA M4 v0.02</source>
        <translation>IVRA M4 v0.02</translation>
    </message>
    <message>
        <source>IVRA M4 Plus(4) v0.02</source>
        <translation>IVRA M4 Plus(4) v0.02</translation>
    </message>
    <message>
        <source>IVRA M4 Plus v0.02</source>
        <translation>IVRA M4 Plus v0.02</translation>
    </message>
    <message>
        <source>IVRA M5 Plus v0.02</source>
        <translation>IVRA M5 Plus v0.02</translation>
    </message>
    <message>
        <source>Не открывает COM port</source>
        <translation>Cannot open the COM port</translation>
    </message>
    <message>
        <source>Подключение</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>COM port устройство не отвечает на запросы</source>
        <translation>The device on the COM port does not answer</translation>
    </message>
    <message>
        <source>Ошибка обмена данными с прибором</source>
        <translation>Data exchange error with the device</translation>
    </message>
    <message>
        <source>Прибор не опознан</source>
        <translation>Device not recognised</translation>
    </message>
    <message>
        <source>Offline режим</source>
        <translation>Offline mode</translation>
    </message>
    <message>
        <source>Выберите имя устройства:</source>
        <translation>Choose the device name:</translation>
    </message>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>порт %1 занят другой программой: закройте её и подключитесь снова</source>
        <translation>port %1 is held by another program: close it and connect again</translation>
    </message>
</context>
<context>
    <name>CylindersDialog</name>
    <message>
        <source>Баллоны с поверочным газом</source>
        <translation>Test gas cylinders</translation>
    </message>
    <message>
        <source>Газ</source>
        <translation>Gas</translation>
    </message>
    <message>
        <source>Концентрация</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>Ед. измерения</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Партия</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>Годен до</source>
        <translation>Expires</translation>
    </message>
    <message>
        <source>Газ:</source>
        <translation>Gas:</translation>
    </message>
    <message>
        <source>Концентрация:</source>
        <translation>Concentration:</translation>
    </message>
    <message>
        <source>Ед. измерения:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>Партия:</source>
        <translation>Lot:</translation>
    </message>
    <message>
        <source>Годен до:</source>
        <translation>Expires:</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Сохранить изменения</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>(просрочен)</source>
        <translation>(expired)</translation>
    </message>
    <message>
        <source>Укажите газ и концентрацию</source>
        <translation>Enter the gas and concentration</translation>
    </message>
    <message>
        <source>Баллон не сохранен: %1</source>
        <translation>Cylinder not saved: %1</translation>
    </message>
</context>
<context>
    <name>DetectorListModel</name>
    <message>
        <source>Прибор</source>
        <translation>Detector</translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Последняя калибровка</source>
        <translation>Last calibration</translation>
    </message>
    <message>
        <source>Последний BUMP TEST</source>
        <translation>Last bump test</translation>
    </message>
    <message>
        <source>Следующая калибровка</source>
        <translation>Next calibration</translation>
    </message>
    <message>
        <source>Следующий BUMP TEST</source>
        <translation>Next bump test</translation>
    </message>
</context>
<context>
    <name>DeviceSettingAllWindow</name>
    <message>
        <source>Настройка параметров</source>
        <translation>Parameter settings</translation>
    </message>
    <message>
        <source>Выбрать файл</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>Считать
конфигурацию</source>
        <translation>Load
configuration</translation>
    </message>
    <message>
        <source>Сохр
таблицу</source>
        <translation>Save
table</translation>
    </message>
    <message>
        <source>Канал</source>
        <translation>Channel</translation>
    </message>
</context>
<context>
    <name>DeviceSettingAllWindow_1</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Выбрать файл</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>Считать
конфигурацию</source>
        <translation>Load
configuration</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_1_Window</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Настроечные параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Концетрация калиб. газа:</source>
        <translation>Calibration gas concentration:</translation>
    </message>
    <message>
        <source>Верхнее значение диапазона:</source>
        <translation>Upper range value:</translation>
    </message>
    <message>
        <source>Порог 1</source>
        <translation>Threshold 1</translation>
    </message>
    <message>
        <source>Убыв.</source>
        <translation>Fall.</translation>
    </message>
    <message>
        <source>Порог 2</source>
        <translation>Threshold 2</translation>
    </message>
    <message>
        <source>Порог 3</source>
        <translation>Threshold 3</translation>
    </message>
    <message>
        <source>Порог TWA:</source>
        <translation>TWA threshold:</translation>
    </message>
    <message>
        <source>Порог STEL:</source>
        <translation>STEL threshold:</translation>
    </message>
    <message>
        <source>Интервал STEL:</source>
        <translation>STEL interval:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Авт. калиб. нуля при вкл.:</source>
        <translation>Auto zero at power-on:</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Дискретность(Отображаемая):</source>
        <translation>Resolution (displayed):</translation>
    </message>
    <message>
        <source>Ед. измерения(Отображаемая):</source>
        <translation>Unit (displayed):</translation>
    </message>
    <message>
        <source>Интервал BUMP TEST:</source>
        <translation>BUMP TEST interval:</translation>
    </message>
    <message>
        <source> day</source>
        <translation> day</translation>
    </message>
    <message>
        <source>Интервал калибровки:</source>
        <translation>Calibration interval:</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Возр.</source>
        <translation>Rise.</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_2_Window</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Настроечные параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Название сенсора:</source>
        <translation>Sensor name:</translation>
    </message>
    <message>
        <source>Молекурялная формула:</source>
        <translation>Molecular formula:</translation>
    </message>
    <message>
        <source>Коэф. мг/м^3</source>
        <translation>mg/m^3 coef.</translation>
    </message>
    <message>
        <source>НКПР коэффициент:</source>
        <translation>LEL coefficient:</translation>
    </message>
    <message>
        <source>Верхнее значение диапазона:</source>
        <translation>Upper range value:</translation>
    </message>
    <message>
        <source>Гистерезис:</source>
        <translation>Hysteresis:</translation>
    </message>
    <message>
        <source>Дискретность(Отображаемая):</source>
        <translation>Resolution (displayed):</translation>
    </message>
    <message>
        <source>Ед. измерения(Отображаемая):</source>
        <translation>Unit (displayed):</translation>
    </message>
    <message>
        <source>Дискретность(Основная):</source>
        <translation>Resolution (main):</translation>
    </message>
    <message>
        <source>Ед. измерения(Основная):</source>
        <translation>Unit (main):</translation>
    </message>
    <message>
        <source>Интервал BUMP TEST:</source>
        <translation>BUMP TEST interval:</translation>
    </message>
    <message>
        <source> day</source>
        <translation> day</translation>
    </message>
    <message>
        <source>Интервал калибровки:</source>
        <translation>Calibration interval:</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_3_Window</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation>General parameters</translation>
    </message>
    <message>
        <source>Лист 1</source>
        <translation>Sheet 1</translation>
    </message>
    <message>
        <source>Заводской номер:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>Апаратная версия:</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>Версия прошивки:</source>
        <translation>Firmware version:</translation>
    </message>
    <message>
        <source>Дата производства:</source>
        <translation>Production date:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>Время(мото часы):</source>
        <translation>Device time:</translation>
    </message>
    <message>
        <source>dd.MM.yyyy HH:mm:ss</source>
        <translation>dd.MM.yyyy HH:mm:ss</translation>
    </message>
    <message>
        <source>MAC ble</source>
        <translation>MAC ble</translation>
    </message>
    <message>
        <source>Настройка архива</source>
        <translation>Archive settings</translation>
    </message>
    <message>
        <source>Вкл/Выкл записи арх.:</source>
        <translation>Archive recording:</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Начальный адрес арх:</source>
        <translation>Archive start address:</translation>
    </message>
    <message>
        <source>Текущий адрес арх:</source>
        <translation>Archive current address:</translation>
    </message>
    <message>
        <source>Интервал записи арх:</source>
        <translation>Archive interval:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Интервал записи арх
в режиме порогов:</source>
        <translation>Archive interval
at thresholds:</translation>
    </message>
    <message>
        <source> sec</source>
        <translation> sec</translation>
    </message>
    <message>
        <source>Очистка архива</source>
        <translation>Clear archive</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_4_Window</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Настройка канала</source>
        <translation>Channel settings</translation>
    </message>
    <message>
        <source> Название сенсора:</source>
        <translation> Sensor name:</translation>
    </message>
    <message>
        <source>Формула:</source>
        <translation>Formula:</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Коэф. мг/м^3:</source>
        <translation>mg/m^3 coef.:</translation>
    </message>
    <message>
        <source>НКПР коэфф:</source>
        <translation>LEL coef.:</translation>
    </message>
    <message>
        <source>Коэф. BLDM:</source>
        <translation>BLDM coef.:</translation>
    </message>
    <message>
        <source>Ед. изм.:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>Дискретность</source>
        <translation>Decimals</translation>
    </message>
    <message>
        <source>Осн.:</source>
        <translation>Base:</translation>
    </message>
    <message>
        <source>Отобр.:</source>
        <translation>Shown:</translation>
    </message>
    <message>
        <source>Выкл. канал</source>
        <translation>Channel off</translation>
    </message>
    <message>
        <source>Настройка измерительной схемы 1</source>
        <translation>Measuring circuit 1</translation>
    </message>
    <message>
        <source>RLOAD:</source>
        <translation>RLOAD:</translation>
    </message>
    <message>
        <source>RGAIN:</source>
        <translation>RGAIN:</translation>
    </message>
    <message>
        <source>RLPF:</source>
        <translation>RLPF:</translation>
    </message>
    <message>
        <source>Смещение B:</source>
        <translation>Offset B:</translation>
    </message>
    <message>
        <source>Смещение Z:</source>
        <translation>Offset Z:</translation>
    </message>
    <message>
        <source>PGA:</source>
        <translation>PGA:</translation>
    </message>
    <message>
        <source>Н-ка изм-ой схемы 2</source>
        <translation>Measuring circuit 2</translation>
    </message>
    <message>
        <source>Период измерений PID:</source>
        <translation>PID measuring period:</translation>
    </message>
    <message>
        <source> sec</source>
        <translation> sec</translation>
    </message>
    <message>
        <source>Прогрев PID перед изм-ями:</source>
        <translation>PID warm-up:</translation>
    </message>
    <message>
        <source>Измерения PID:</source>
        <translation>PID reading:</translation>
    </message>
    <message>
        <source>Защита ТК сенсора:</source>
        <translation>TC sensor protection:</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Калиб. ед. изм.:</source>
        <translation>Calib. unit:</translation>
    </message>
    <message>
        <source>UartBT</source>
        <translation>UartBT</translation>
    </message>
    <message>
        <source>UART bautrate:</source>
        <translation>UART baud rate:</translation>
    </message>
    <message>
        <source>Настройка коэффициента калибровки</source>
        <translation>Calibration coefficient</translation>
    </message>
    <message>
        <source>АЦП нуля:</source>
        <translation>Zero ADC:</translation>
    </message>
    <message>
        <source>АЦП калиб. конц.:</source>
        <translation>Calib. conc. ADC:</translation>
    </message>
    <message>
        <source>Калиб. конц.:</source>
        <translation>Calib. conc.:</translation>
    </message>
    <message>
        <source>Коэфф. калиб.:</source>
        <translation>Calib. coef.:</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>П1. Убыв.</source>
        <translation>T1 fall.</translation>
    </message>
    <message>
        <source>П2. Убыв.</source>
        <translation>T2 fall.</translation>
    </message>
    <message>
        <source>П3. Убыв.</source>
        <translation>T3 fall.</translation>
    </message>
    <message>
        <source>Верх. зн-е д.</source>
        <translation>Range top:</translation>
    </message>
    <message>
        <source>Гистерезис:</source>
        <translation>Hysteresis:</translation>
    </message>
    <message>
        <source>Мертвая зона:</source>
        <translation>Dead zone:</translation>
    </message>
    <message>
        <source>Мертвая зона 2:</source>
        <translation>Dead zone 2:</translation>
    </message>
    <message>
        <source>Квитирование порогов</source>
        <translation>Threshold acknowledgement</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Инт. BUMP TEST:</source>
        <translation>BUMP TEST interval:</translation>
    </message>
    <message>
        <source> day</source>
        <translation> day</translation>
    </message>
    <message>
        <source>Инт. калибровки:</source>
        <translation>Calibration interval:</translation>
    </message>
    <message>
        <source>LCD формула:</source>
        <translation>LCD formula:</translation>
    </message>
    <message>
        <source>TWA/STEL</source>
        <translation>TWA/STEL</translation>
    </message>
    <message>
        <source>Порог TWA:</source>
        <translation>TWA threshold:</translation>
    </message>
    <message>
        <source>Порог STEL:</source>
        <translation>STEL threshold:</translation>
    </message>
    <message>
        <source>Инт. STEL:</source>
        <translation>STEL interval:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Ограничения калибровки диапазона:</source>
        <translation>Calibration range limit:</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Авт. калиб. нуля при вкл.:</source>
        <translation>Auto zero at power-on:</translation>
    </message>
    <message>
        <source>Время прогрева сенсора:</source>
        <translation>Sensor warm-up time:</translation>
    </message>
    <message>
        <source>Количество измерений фильтра:</source>
        <translation>Filter length (readings):</translation>
    </message>
    <message>
        <source>Поз. на плате:</source>
        <translation>Board position:</translation>
    </message>
    <message>
        <source>Линеаризация</source>
        <translation>Linearisation</translation>
    </message>
    <message>
        <source>Коррекция диапазона</source>
        <translation>Span correction</translation>
    </message>
    <message>
        <source>Концентрация</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>Коэффициент</source>
        <translation>Coefficient</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Температурная коррекция</source>
        <translation>Temperature correction</translation>
    </message>
    <message>
        <source>Коррекция нуля</source>
        <translation>Zero correction</translation>
    </message>
    <message>
        <source>Температурная коррекция нуля</source>
        <translation>Zero temperature correction</translation>
    </message>
    <message>
        <source>Одноканальный сенсор</source>
        <translation>Single-channel sensor</translation>
    </message>
    <message>
        <source>Двуканальный сенсор</source>
        <translation>Two-channel sensor</translation>
    </message>
    <message>
        <source>Кислород</source>
        <translation>Oxygen</translation>
    </message>
    <message>
        <source>Одноканальный сенсор Bias</source>
        <translation>Single-channel sensor, bias</translation>
    </message>
    <message>
        <source>Кислород 3</source>
        <translation>Oxygen 3</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Другие газы</source>
        <translation>Other gases</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Ячейка %1</source>
        <translation>Cell %1</translation>
    </message>
    <message>
        <source>Откл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>RANGE:</source>
        <translation>RANGE:</translation>
    </message>
    <message>
        <source>Изм-е ед. изм. сенсора:</source>
        <translation>Sensor unit change:</translation>
    </message>
    <message>
        <source>Вкл. канал</source>
        <translation>Channel on</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>П1. Возр.</source>
        <translation>T1 rise</translation>
    </message>
    <message>
        <source>П2. Возр.</source>
        <translation>T2 rise</translation>
    </message>
    <message>
        <source>П3. Возр.</source>
        <translation>T3 rise</translation>
    </message>
</context>
<context>
    <name>DeviceSetting_5_Window</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Доп. парметры</source>
        <translation>Extra parameters</translation>
    </message>
    <message>
        <source>Блокировка сигнализации
 при калибровки через прибор</source>
        <translation>Block alarms
 during calibration on the device</translation>
    </message>
    <message>
        <source>Блокировка выкл.прибора
вне док станции</source>
        <translation>Block switching off
outside the dock station</translation>
    </message>
    <message>
        <source>Блокировка калибровки
 через меню</source>
        <translation>Block calibration
 from the menu</translation>
    </message>
    <message>
        <source>Включение ед. изм. на экране</source>
        <translation>Unit shown on the screen</translation>
    </message>
    <message>
        <source>Включение bluetooth</source>
        <translation>Bluetooth on</translation>
    </message>
    <message>
        <source>Включение GPS</source>
        <translation>GPS on</translation>
    </message>
    <message>
        <source>Включение lora</source>
        <translation>LoRa on</translation>
    </message>
    <message>
        <source>Квитирование на всех каналах</source>
        <translation>Acknowledgement on all channels</translation>
    </message>
    <message>
        <source>Время работы
 статусного диода</source>
        <translation>Status LED
 on-time</translation>
    </message>
    <message>
        <source> sec</source>
        <translation> sec</translation>
    </message>
    <message>
        <source>Период работы
 статусного диода</source>
        <translation>Status LED
 period</translation>
    </message>
    <message>
        <source>Max
 заряда батареи</source>
        <translation>Battery
 charge max</translation>
    </message>
    <message>
        <source> mV</source>
        <translation> mV</translation>
    </message>
    <message>
        <source>Min
 заряда батареи</source>
        <translation>Battery
 charge min</translation>
    </message>
    <message>
        <source>1 порог низкого
 заряда батареи</source>
        <translation>Low battery
 threshold 1</translation>
    </message>
    <message>
        <source>2 порог низкого
 заряда батареи</source>
        <translation>Low battery
 threshold 2</translation>
    </message>
    <message>
        <source>Тест звука </source>
        <translation>Sound test </translation>
    </message>
    <message>
        <source>Настройка звука</source>
        <translation>Sound setting</translation>
    </message>
    <message>
        <source>Зеленый индикатор</source>
        <translation>Green indicator</translation>
    </message>
    <message>
        <source>выкл.</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Калибровка температуры</source>
        <translation>Temperature calibration</translation>
    </message>
    <message>
        <source>Впишите текущую температуру
окружающей среды:</source>
        <translation>Enter the current ambient
temperature:</translation>
    </message>
    <message>
        <source>Температура:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <source> C°</source>
        <translation> C°</translation>
    </message>
    <message>
        <source>Настройка навигации</source>
        <translation>Navigation settings</translation>
    </message>
    <message>
        <source>Тип навигации</source>
        <translation>Navigation type</translation>
    </message>
    <message>
        <source>Type start gps</source>
        <translation>Type start gps</translation>
    </message>
    <message>
        <source>вкл.</source>
        <translation>on</translation>
    </message>
</context>
<context>
    <name>DialogJobUi</name>
    <message>
        <source>Пожалуйста подождите</source>
        <translation>Please wait</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Ошибка открытия файла</source>
        <translation>File open error</translation>
    </message>
    <message>
        <source>Файл прошивки пустой</source>
        <translation>The firmware file is empty</translation>
    </message>
    <message>
        <source>Файл прошивки не исправен</source>
        <translation>The firmware file is damaged</translation>
    </message>
    <message>
        <source>Файл прошивки больше, чем свободной памяти контроллера</source>
        <translation>The firmware file is larger than the free memory of the controller</translation>
    </message>
    <message>
        <source>Файл прошивки предназначен для другой модели: прибор %1, файл для %2</source>
        <translation>The firmware file is for another model: the detector is %1, the file is for %2</translation>
    </message>
</context>
<context>
    <name>FirmwareTransfer</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Критическая ошибка, повторите обновление прошивки</source>
        <translation>Critical error, repeat the firmware update</translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation>Data exchange error</translation>
    </message>
    <message>
        <source>Выполнение процесса...</source>
        <translation>In progress...</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Обновление прошивки не выполнено: передача прервана на %1 %.</source>
        <translation>The firmware update was not done: the transfer stopped at %1 %.</translation>
    </message>
    <message>
        <source>Прибор может ожидать прошивку в загрузчике. Повторить обновление безопасно.</source>
        <translation>The detector may be waiting for firmware in its bootloader. It is safe to repeat the update.</translation>
    </message>
    <message>
        <source>Прибор не подтвердил завершение обновления (ответ на последнюю команду не получен). Если прибор не перезапустится с новой прошивкой, повторите обновление.</source>
        <translation>The detector did not confirm the end of the update (no reply to the last command). If the detector does not restart with the new firmware, repeat the update.</translation>
    </message>
    <message numerus="yes">
        <source>Выполнение процесса,
осталось %n секунд</source>
        <translation>
            <numerusform>In progress,
%n second left</numerusform>
            <numerusform>In progress,
%n seconds left</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryExport</name>
    <message>
        <source>Конфигурация перед записью</source>
        <translation>Configuration before writing</translation>
    </message>
    <message>
        <source>Конфигурация при подключении</source>
        <translation>Configuration on connect</translation>
    </message>
    <message>
        <source>Калибровка нуля</source>
        <translation>Zero calibration</translation>
    </message>
    <message>
        <source>Калибровка чувствительности</source>
        <translation>Span calibration</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>BUMP TEST</source>
        <translation>Bump test</translation>
    </message>
    <message>
        <source>Чтение архива</source>
        <translation>Archive read</translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Detector</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Событие</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Канал</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Газ</source>
        <translation>Gas</translation>
    </message>
    <message>
        <source>Баллон</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>Ед. измерения</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>До</source>
        <translation>As found</translation>
    </message>
    <message>
        <source>После</source>
        <translation>As left</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Партия баллона</source>
        <translation>Cylinder lot</translation>
    </message>
    <message>
        <source>Записей архива</source>
        <translation>Archive records</translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>годен</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>не годен</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>Ошибка открытия файла %1</source>
        <translation>Error opening file %1</translation>
    </message>
    <message>
        <source>Ошибка записи файла %1</source>
        <translation>Error writing file %1</translation>
    </message>
    <message>
        <source>История</source>
        <translation>History</translation>
    </message>
</context>
<context>
    <name>HistorySettingsDialog</name>
    <message>
        <source>Настройки истории</source>
        <translation>History settings</translation>
    </message>
    <message>
        <source>Файл на этом компьютере (SQLite)</source>
        <translation>File on this computer (SQLite)</translation>
    </message>
    <message>
        <source>Общий сервер PostgreSQL</source>
        <translation>Shared PostgreSQL server</translation>
    </message>
    <message>
        <source>Сервер:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>База данных:</source>
        <translation>Database:</translation>
    </message>
    <message>
        <source>Пользователь:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Сервисный центр:</source>
        <translation>Service centre:</translation>
    </message>
    <message>
        <source>Пароль не хранится в настройках программы: его берет файл паролей PostgreSQL (~/.pgpass).</source>
        <translation>The password is not kept in the program&apos;s settings: it comes from the PostgreSQL password file (~/.pgpass).</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>История обслуживания</source>
        <translation>Service history</translation>
    </message>
    <message>
        <source>Поиск:</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>заводской номер или код модели</source>
        <translation>serial number or model code</translation>
    </message>
    <message>
        <source>Экспорт CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>Экспорт xlsx...</source>
        <translation>Export xlsx...</translation>
    </message>
    <message>
        <source>Баллоны...</source>
        <translation>Cylinders...</translation>
    </message>
    <message>
        <source>Настройки...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Событие</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Канал</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Газ</source>
        <translation>Gas</translation>
    </message>
    <message>
        <source>Баллон</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>До</source>
        <translation>As found</translation>
    </message>
    <message>
        <source>После</source>
        <translation>As left</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Свидетельство PDF...</source>
        <translation>Certificate PDF...</translation>
    </message>
    <message>
        <source>Конфигурации</source>
        <translation>Configurations</translation>
    </message>
    <message>
        <source>Повод</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>Сравнить</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Восстановить в прибор...</source>
        <translation>Restore to detector...</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Было</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>Стало</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Чувствительность</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>Канал:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>Дата калибровки</source>
        <translation>Calibration date</translation>
    </message>
    <message>
        <source>Газ в баллоне</source>
        <translation>Cylinder gas</translation>
    </message>
    <message>
        <source>Показание</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>От первой калибровки</source>
        <translation>Against first calibration</translation>
    </message>
    <message>
        <source>История недоступна: %1</source>
        <translation>History unavailable: %1</translation>
    </message>
    <message>
        <source>Приборов: %1</source>
        <translation>Detectors: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n записей</source>
        <translation>
            <numerusform>%n record</numerusform>
            <numerusform>%n records</numerusform>
        </translation>
    </message>
    <message>
        <source>годен</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>не годен</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>перед записью</source>
        <translation>before writing</translation>
    </message>
    <message>
        <source>при подключении</source>
        <translation>on connect</translation>
    </message>
    <message>
        <source>Канал %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>менее половины: заменить сенсор</source>
        <translation>below half: replace the sensor</translation>
    </message>
    <message>
        <source>Выберите калибровку или BUMP TEST</source>
        <translation>Select a calibration or bump test</translation>
    </message>
    <message>
        <source>Свидетельство</source>
        <translation>Certificate</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Свидетельство сохранено в файл %1</source>
        <translation>Certificate saved to %1</translation>
    </message>
    <message>
        <source>Экспорт истории</source>
        <translation>Export history</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Excel (*.xlsx)</source>
        <translation>Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>Ошибка записи файла %1</source>
        <translation>Error writing file %1</translation>
    </message>
    <message>
        <source>Конфигурация не читается: %1</source>
        <translation>Configuration cannot be read: %1</translation>
    </message>
    <message>
        <source>Конфигурации совпадают</source>
        <translation>Configurations are identical</translation>
    </message>
    <message>
        <source>Восстановление конфигурации</source>
        <translation>Restore configuration</translation>
    </message>
    <message>
        <source>Записать в подключенный прибор конфигурацию от %1?
Текущие настройки прибора будут заменены.</source>
        <translation>Write the configuration of %1 to the connected detector?
The detector&apos;s current settings will be replaced.</translation>
    </message>
    <message>
        <source>Ошибка записи файла</source>
        <translation>Error writing file</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Основной экран</source>
        <translation>Main screen</translation>
    </message>
    <message>
        <source>Информация об устройстве</source>
        <translation>Device information</translation>
    </message>
    <message>
        <source>Сенсоры</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Обслуживание</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Обновление версии ПО
устройства</source>
        <translation>Update device
firmware</translation>
    </message>
    <message>
        <source>Чтение заводских
настроек</source>
        <translation>Read factory
settings</translation>
    </message>
    <message>
        <source>Сохранить параметры</source>
        <translation>Save parameters</translation>
    </message>
    <message>
        <source>Считать параметры</source>
        <translation>Read parameters</translation>
    </message>
    <message>
        <source>Авто</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Загрузить конфигурацию
в прибор</source>
        <translation>Load configuration
into the device</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию
на ПК</source>
        <translation>Save configuration
to the PC</translation>
    </message>
    <message>
        <source>Установка модуля Ble
в режим прошивки</source>
        <translation>Put the BLE module
into firmware mode</translation>
    </message>
    <message>
        <source>Выключить прибор</source>
        <translation>Turn off the device</translation>
    </message>
    <message>
        <source>Сохранение заводских
настроек</source>
        <translation>Save factory
settings</translation>
    </message>
    <message>
        <source>Язык приложения</source>
        <translation>Application language</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Английский</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Язык на приборе</source>
        <translation>Device language</translation>
    </message>
    <message>
        <source>Уровень д-а</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>По-ль.</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Се-ый.</source>
        <translation>Serv.</translation>
    </message>
    <message>
        <source>Пр-во.</source>
        <translation>Prod.</translation>
    </message>
    <message>
        <source>Тип девайса</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>&amp;M1</source>
        <translation>&amp;M1</translation>
    </message>
    <message>
        <source>M&amp;4</source>
        <translation>M&amp;4</translation>
    </message>
    <message>
        <source>M4&amp;P</source>
        <translation>M4&amp;P</translation>
    </message>
    <message>
        <source>M&amp;5P</source>
        <translation>M&amp;5P</translation>
    </message>
    <message>
        <source>&amp;Bl</source>
        <translation>&amp;Bl</translation>
    </message>
    <message>
        <source>Modbus address </source>
        <translation>Modbus address </translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Меню</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Подключиться к устройству</source>
        <translation>Connect to device</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source> , устройство Ivra M1</source>
        <translation> , device Ivra M1</translation>
    </message>
    <message>
        <source>Успешное подключение Ivra M1</source>
        <translation>Connected to Ivra M1</translation>
    </message>
    <message>
        <source> , устройство Ivra M4</source>
        <translation> , device Ivra M4</translation>
    </message>
    <message>
        <source>Успешное подключение Ivra M4</source>
        <translation>Connected to Ivra M4</translation>
    </message>
    <message>
        <source> , устройство Ivra M4Plus</source>
        <translation> , device Ivra M4Plus</translation>
    </message>
    <message>
        <source>Успешное подключение Ivra M4Plus</source>
        <translation>Connected to Ivra M4Plus</translation>
    </message>
    <message>
        <source> , устройство Bootloader</source>
        <translation> , device Bootloader</translation>
    </message>
    <message>
        <source>Успешное подключение Bootloader</source>
        <translation>Connected to the bootloader</translation>
    </message>
    <message>
        <source>Ivra Configuration v</source>
        <translation>Ivra Configuration v</translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation>Data exchange error</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Успешная передача данных</source>
        <translation>Data transferred successfully</translation>
    </message>
    <message>
        <source>Идет передача данных...</source>
        <translation>Transferring data...</translation>
    </message>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Файл конфигурации</source>
        <translation>Configuration file</translation>
    </message>
    <message>
        <source>(*.txt)</source>
        <translation>(*.txt)</translation>
    </message>
    <message>
        <source>Руководство пользователя не найдено: %1</source>
        <translation>User manual not found: %1</translation>
    </message>
    <message>
        <source>Нет программы для просмотра руководства пользователя (PDF): %1</source>
        <translation>No program to view the user manual (PDF): %1</translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation>General parameters</translation>
    </message>
    <message>
        <source>Общие параметры_1</source>
        <translation>General parameters_1</translation>
    </message>
    <message>
        <source>Файл прошивки</source>
        <translation>Firmware file</translation>
    </message>
    <message>
        <source>(*.hex)</source>
        <translation>(*.hex)</translation>
    </message>
    <message>
        <source>Обновление версии ПО</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Загрузить в устройство?</source>
        <translation>Load into the device?</translation>
    </message>
    <message>
        <source>Контроллер успешно прошит</source>
        <translation>The controller has been flashed successfully</translation>
    </message>
    <message>
        <source>Контроллер прошивается, подождите несколько минут</source>
        <translation>The controller is being flashed, please wait a few minutes</translation>
    </message>
    <message>
        <source>График архива...</source>
        <translation>Archive chart...</translation>
    </message>
    <message>
        <source>График архива</source>
        <translation>Archive chart</translation>
    </message>
    <message>
        <source>Файлы архива (*.txt)</source>
        <translation>Archive files (*.txt)</translation>
    </message>
    <message>
        <source>Прибор не подключен: параметры сохранены только в программе</source>
        <translation>No detector connected: the parameters are kept in the program only</translation>
    </message>
    <message>
        <source>Настройки программы не сохранены в файл %1:
%2
В файле остались прежние настройки.</source>
        <translation>The program settings were not saved to the file %1:
%2
The file keeps the previous settings.</translation>
    </message>
    <message>
        <source>Прибор не подключен: показаны параметры, хранящиеся в программе</source>
        <translation>No detector connected: showing the parameters kept in the program</translation>
    </message>
    <message>
        <source>Обновление ПО не выполнено</source>
        <translation>The firmware was not updated</translation>
    </message>
    <message>
        <source>Конфигурация не загружена</source>
        <translation>The configuration was not loaded</translation>
    </message>
    <message>
        <source>Восстановление заводских настроек</source>
        <translation>Restoring the factory settings</translation>
    </message>
    <message>
        <source>Восстановить заводские настройки прибора?
Текущие настройки прибора будут потеряны: их заменят заводские.</source>
        <translation>Restore the detector&apos;s factory settings?
The detector&apos;s current settings will be lost: the factory settings replace them.</translation>
    </message>
    <message>
        <source>Сохранение заводских настроек</source>
        <translation>Saving the factory settings</translation>
    </message>
    <message>
        <source>Сохранить текущие параметры как заводские настройки прибора?
Прежняя заводская копия настроек будет перезаписана, вернуть её будет нельзя.</source>
        <translation>Save the current parameters as the detector&apos;s factory settings?
The previous factory copy of the settings will be overwritten and cannot be brought back.</translation>
    </message>
    <message>
        <source>Выключение прибора</source>
        <translation>Switching the detector off</translation>
    </message>
    <message>
        <source>Выключить прибор?
Прибор перестанет измерять газ, связь с ним прервётся.</source>
        <translation>Switch the detector off?
The detector will stop measuring gas and the connection to it will be lost.</translation>
    </message>
    <message>
        <source> — автономный режим: %1</source>
        <translation> — offline mode: %1</translation>
    </message>
    <message>
        <source>Автономный режим: %1</source>
        <translation>Offline mode: %1</translation>
    </message>
    <message>
        <source>Автономный режим</source>
        <translation>Offline mode</translation>
    </message>
    <message>
        <source>Завершить автономную работу с образом %1?
Изменения образа, не сохранённые в файл конфигурации, будут потеряны.</source>
        <translation>End offline work on the %1 image?
Changes to the image not saved to a configuration file will be lost.</translation>
    </message>
    <message>
        <source>Модуль BLE переведён в режим прошивки</source>
        <translation>The BLE module is in firmware mode</translation>
    </message>
    <message>
        <source>Конфигурация сохранена в файл %1</source>
        <translation>Configuration saved to the file %1</translation>
    </message>
    <message>
        <source>История обслуживания...</source>
        <translation>Service history...</translation>
    </message>
    <message>
        <source>История обслуживания снова доступна: записи из очереди сохранены</source>
        <translation>Service history available again: the queued records are saved</translation>
    </message>
    <message>
        <source>История недоступна: записи сохраняются в очереди (%1)</source>
        <translation>History unavailable: records are kept in the queue (%1)</translation>
    </message>
    <message>
        <source>История обслуживания не ведётся: %1</source>
        <translation>Service history is not recorded: %1</translation>
    </message>
</context>
<context>
    <name>MeasureWindow</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Идентификация детектора</source>
        <translation>Detector identification</translation>
    </message>
    <message>
        <source>Заводской номер:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>Версия прошивки:</source>
        <translation>Firmware version:</translation>
    </message>
    <message>
        <source>Апаратная версия:</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>Параметры устройства</source>
        <translation>Device parameters</translation>
    </message>
    <message>
        <source>Текущее время:</source>
        <translation>Current time:</translation>
    </message>
    <message>
        <source>Дата производства:</source>
        <translation>Production date:</translation>
    </message>
    <message>
        <source>Напряжение батареи:</source>
        <translation>Battery voltage:</translation>
    </message>
    <message>
        <source> V</source>
        <translation> V</translation>
    </message>
    <message>
        <source>Температура:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>Текущая концентрация</source>
        <translation>Current concentration</translation>
    </message>
    <message>
        <source>Дата последней калибровки</source>
        <translation>Last calibration date</translation>
    </message>
    <message>
        <source>Текущее состояние:</source>
        <translation>Current state:</translation>
    </message>
    <message>
        <source> Заряд батареи:</source>
        <translation> Battery charge:</translation>
    </message>
    <message>
        <source>превышен порог %1</source>
        <translation>threshold %1 exceeded</translation>
    </message>
    <message>
        <source>превышен порог STEL</source>
        <translation>STEL threshold exceeded</translation>
    </message>
    <message>
        <source>превышен порог TWA</source>
        <translation>TWA threshold exceeded</translation>
    </message>
    <message>
        <source>превышен диапазон измерения</source>
        <translation>measuring range exceeded</translation>
    </message>
    <message>
        <source>отказ сенсора или сенсор не подключен</source>
        <translation>sensor failed or not connected</translation>
    </message>
    <message>
        <source>ошибка калибровки нуля</source>
        <translation>zero calibration error</translation>
    </message>
    <message>
        <source>ошибка калибровки</source>
        <translation>calibration error</translation>
    </message>
    <message>
        <source>требуется периодическая калибровка</source>
        <translation>periodic calibration due</translation>
    </message>
    <message>
        <source>Канал %1: %2</source>
        <translation>Channel %1: %2</translation>
    </message>
    <message>
        <source>Прибор: предупреждение (бит 0 состояния прибора)</source>
        <translation>Device: warning (device status bit 0)</translation>
    </message>
    <message>
        <source>Прибор: требуется периодический BUMP TEST</source>
        <translation>Device: periodic bump test due</translation>
    </message>
    <message>
        <source>Прибор: критически низкий заряд батареи</source>
        <translation>Device: critically low battery</translation>
    </message>
    <message>
        <source>Прибор: неисправность микросхемы памяти</source>
        <translation>Device: memory chip fault</translation>
    </message>
    <message>
        <source>Прибор: неисправность микросхемы измерения</source>
        <translation>Device: measurement chip fault</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля BLE</source>
        <translation>Device: BLE module fault</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля GPS</source>
        <translation>Device: GPS module fault</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля GSM</source>
        <translation>Device: GSM module fault</translation>
    </message>
    <message>
        <source>Прибор: неисправность модуля LoRa</source>
        <translation>Device: LoRa module fault</translation>
    </message>
    <message>
        <source>Прибор: неисправность дисплея</source>
        <translation>Device: LCD fault</translation>
    </message>
    <message>
        <source>Канал %1: слово состояния цифрового сенсора %2: 0x%3</source>
        <translation>Channel %1: status word of the %2 digital sensor: 0x%3</translation>
    </message>
    <message>
        <source>ошибка АЦП</source>
        <translation>ADC error</translation>
    </message>
    <message>
        <source>ошибка цифрового потенциометра</source>
        <translation>digital potentiometer error</translation>
    </message>
    <message>
        <source>ошибка ЦАП</source>
        <translation>DAC error</translation>
    </message>
    <message>
        <source>зафиксирован удар</source>
        <translation>shock detected</translation>
    </message>
    <message>
        <source>Канал %1: производственная диагностика: %2</source>
        <translation>Channel %1: production diagnostics: %2</translation>
    </message>
</context>
<context>
    <name>MeasureWindowConcentration</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Канал C2O4</source>
        <translation>Channel C2O4</translation>
    </message>
    <message>
        <source>Канал </source>
        <translation>Channel </translation>
    </message>
    <message>
        <source>Err</source>
        <translation>Err</translation>
    </message>
</context>
<context>
    <name>MeasureWindowDateLastCalib</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Канал C2O4</source>
        <translation>Channel C2O4</translation>
    </message>
    <message>
        <source>Канал </source>
        <translation>Channel </translation>
    </message>
</context>
<context>
    <name>PageCommands</name>
    <message>
        <source>Идет передача данных...</source>
        <translation>Transferring data...</translation>
    </message>
    <message>
        <source>Успешная передача данных</source>
        <translation>Data transferred successfully</translation>
    </message>
    <message>
        <source>Ошибка обмена данными</source>
        <translation>Data exchange error</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Прибор не подключен: ничего не передано</source>
        <translation>No detector connected: nothing was sent</translation>
    </message>
</context>
<context>
    <name>Reference</name>
    <message>
        <source>Справка</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Версия программы:</source>
        <translation>Program version:</translation>
    </message>
    <message>
        <source>Название программы:</source>
        <translation>Program name:</translation>
    </message>
    <message>
        <source>Дата обновления:</source>
        <translation>Update date:</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ServiceHistory</name>
    <message>
        <source>История обслуживания</source>
        <translation>Service history</translation>
    </message>
    <message>
        <source>Пароль пользователя %1 сервера %2:</source>
        <translation>Password of user %1 on server %2:</translation>
    </message>
</context>
<context>
    <name>ShownRange</name>
    <message>
        <source>В приборе: %1 (вне диапазона %2…%3)</source>
        <translation>In the detector: %1 (outside %2…%3)</translation>
    </message>
</context>
<context>
    <name>SnapshotImage</name>
    <message>
        <source>Файл конфигурации не подходит к модели прибора</source>
        <translation>The configuration file does not fit the detector model</translation>
    </message>
    <message>
        <source>Ошибка открытия файла</source>
        <translation>Error opening file</translation>
    </message>
    <message>
        <source>Канал %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Канал %1 (%2)</source>
        <translation>Channel %1 (%2)</translation>
    </message>
    <message>
        <source>Канал включен</source>
        <translation>Channel on</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Имя сенсора</source>
        <translation>Sensor name</translation>
    </message>
    <message>
        <source>Формула газа</source>
        <translation>Gas formula</translation>
    </message>
    <message>
        <source>Ед. измерения(Отображаемая)</source>
        <translation>Unit (displayed)</translation>
    </message>
    <message>
        <source>Ед. измерения(Базовая)</source>
        <translation>Unit (base)</translation>
    </message>
    <message>
        <source>Дискретность(Отображаемая)</source>
        <translation>Decimals (displayed)</translation>
    </message>
    <message>
        <source>Порог 1</source>
        <translation>Threshold 1</translation>
    </message>
    <message>
        <source>Порог 2</source>
        <translation>Threshold 2</translation>
    </message>
    <message>
        <source>Порог 3</source>
        <translation>Threshold 3</translation>
    </message>
    <message>
        <source>Верхнее значение диапазона</source>
        <translation>Upper range value</translation>
    </message>
    <message>
        <source>Гистерезис</source>
        <translation>Hysteresis</translation>
    </message>
    <message>
        <source>Порог TWA</source>
        <translation>TWA limit</translation>
    </message>
    <message>
        <source>Порог STEL</source>
        <translation>STEL limit</translation>
    </message>
    <message>
        <source>Интервал STEL</source>
        <translation>STEL interval</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Концетрация калиб. газа</source>
        <translation>Calibration gas concentration</translation>
    </message>
    <message>
        <source>Интервал калибровки</source>
        <translation>Calibration interval</translation>
    </message>
    <message>
        <source>%1 дн.</source>
        <translation>%1 days</translation>
    </message>
    <message>
        <source>Интервал BUMP TEST</source>
        <translation>Bump test interval</translation>
    </message>
    <message>
        <source>Интервал записи архива</source>
        <translation>Archive interval</translation>
    </message>
    <message>
        <source>%1 мин, при превышении порога %2 с</source>
        <translation>%1 min, %2 s above a threshold</translation>
    </message>
    <message>
        <source>Канал %1: Порог %2 убыв.</source>
        <translation>Channel %1: threshold %2 falling</translation>
    </message>
</context>
<context>
    <name>TrendChartView</name>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>TrendSparkline</name>
    <message>
        <source>Последние %1 мин: от %2 до %3</source>
        <translation>Last %1 min: %2 to %3</translation>
    </message>
    <message>
        <source>Последние %1 мин: нет показаний</source>
        <translation>Last %1 min: no readings</translation>
    </message>
</context>
</TS>
