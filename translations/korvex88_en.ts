<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Cli</name>
    <message>
        <source>“%1”：写入须为 名称=值，如 do3=on、v12=off、mode=debug</source>
        <translation>&apos;%1&apos;: a write is NAME=VALUE, such as do3=on, v12=off, mode=debug</translation>
    </message>
    <message>
        <source>“%1”：mode 的值须为 run（运行）或 debug（调试）</source>
        <translation>&apos;%1&apos;: the value of mode must be run or debug</translation>
    </message>
    <message>
        <source>“%1”：没有名为 %2 的输出；输出为 do0 到 do11，中间变量为 v1 到 v16，运行状态为 mode</source>
        <translation>&apos;%1&apos;: there is no output named %2; the outputs are do0 to do11, the V bits v1 to v16, the run state mode</translation>
    </message>
    <message>
        <source>“%1”：%2 的值须为 on 或 off（也可写 1 或 0）</source>
        <translation>&apos;%1&apos;: the value of %2 must be on or off (or 1 or 0)</translation>
    </message>
    <message>
        <source>--%1 %2：模块地址须为 1 到 255 的整数</source>
        <translation>--%1 %2: the module&apos;s address must be a whole number from 1 to 255</translation>
    </message>
    <message>
        <source>--%1 不适用于 %2 命令</source>
        <translation>--%1 does not apply to the %2 command</translation>
    </message>
    <message>
        <source>--port 不能为空：请给出 COM1 到 COM4、设备名或路径</source>
        <translation>--port cannot be empty: give COM1 to COM4, a device name or a path</translation>
    </message>
    <message>
        <source>--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400，或 all</source>
        <translation>--rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400, or all</translation>
    </message>
    <message>
        <source>--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>--rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>--timeout %1：超时须为 10 到 60000 毫秒的整数</source>
        <translation>--timeout %1: the time-out must be a whole number of milliseconds from 10 to 60000</translation>
    </message>
    <message>
        <source>--log 须给出文件名</source>
        <translation>--log needs a file name</translation>
    </message>
    <message>
        <source>--framing %1：帧格式须为 rtu、ascii 或 both</source>
        <translation>--framing %1: the framing must be rtu, ascii or both</translation>
    </message>
    <message>
        <source>--framing %1：帧格式须为 rtu 或 ascii</source>
        <translation>--framing %1: the framing must be rtu or ascii</translation>
    </message>
    <message>
        <source>--from %1 大于 --to %2</source>
        <translation>--from %1 is greater than --to %2</translation>
    </message>
    <message>
        <source>%1 需要 --address（模块地址 1 到 255）</source>
        <translation>%1 needs --address (the module&apos;s address, 1 to 255)</translation>
    </message>
    <message>
        <source>set 至少需要一项写入，如 do3=on、v12=off 或 mode=debug</source>
        <translation>set needs at least one write, such as do3=on, v12=off or mode=debug</translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--new-rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>--new-rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>--serial %1：系列号须为 0 到 4294967295 的整数</source>
        <translation>--serial %1: the serial number must be a whole number from 0 to 4294967295</translation>
    </message>
    <message>
        <source>--date %1：不是有效的日期（格式 YYYY-MM-DD）</source>
        <translation>--date %1: not a valid date (format YYYY-MM-DD)</translation>
    </message>
    <message>
        <source>--time %1：不是有效的时间（格式 HH:MM:SS，或 now）</source>
        <translation>--time %1: not a valid time (format HH:MM:SS, or now)</translation>
    </message>
    <message>
        <source>params 没有要修改的参数：请给出 --new-address、--new-rate、--serial、--date 或 --time</source>
        <translation>params has no parameter to change: give --new-address, --new-rate, --serial, --date or --time</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>open the serial port</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>send</translation>
    </message>
    <message>
        <source>模块可能使用另一种帧格式：可加 --framing %1 再试</source>
        <translation>the module may use the other framing: try again with --framing %1</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>serial port</translation>
    </message>
    <message>
        <source>标准输出已关闭，已停止</source>
        <translation>standard output is closed; stopped</translation>
    </message>
    <message>
        <source>异常应答：代码 %1（%2）</source>
        <translation>exception reply: code %1 (%2)</translation>
    </message>
    <message>
        <source>应答功能码 %1 与请求的功能码 %2 不符</source>
        <translation>the reply&apos;s function code %1 is not the request&apos;s %2</translation>
    </message>
    <message>
        <source>应答字节数 缺失，应为 %1</source>
        <translation>the reply&apos;s byte count is missing, %1 expected</translation>
    </message>
    <message>
        <source>应答字节数 %1，应为 %2</source>
        <translation>the reply&apos;s byte count is %1, not %2</translation>
    </message>
    <message numerus="yes">
        <source>应答数据太短：%n 字节</source>
        <translation>
            <numerusform>reply data too short: %n byte</numerusform>
            <numerusform>reply data too short: %n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>回显与请求不符</source>
        <translation>the echo does not match the request</translation>
    </message>
    <message>
        <source>无应答（超时）</source>
        <translation>no reply (time-out)</translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 个字符</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n character received</numerusform>
            <numerusform>incomplete reply (time-out): %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 字节</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n byte received</numerusform>
            <numerusform>incomplete reply (time-out): %n bytes received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 个字符，应为 %1</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n character received, %1 expected</numerusform>
            <numerusform>incomplete reply (time-out): %n characters received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整（超时）：收到 %n 字节，应为 %1</source>
        <translation>
            <numerusform>incomplete reply (time-out): %n byte received, %1 expected</numerusform>
            <numerusform>incomplete reply (time-out): %n bytes received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符</source>
        <translation>
            <numerusform>incomplete reply: %n character received</numerusform>
            <numerusform>incomplete reply: %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节</source>
        <translation>
            <numerusform>incomplete reply: %n byte received</numerusform>
            <numerusform>incomplete reply: %n bytes received</numerusform>
        </translation>
    </message>
    <message>
        <source>LRC 校验错误</source>
        <translation>LRC check failed</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC check failed</translation>
    </message>
    <message>
        <source>没有对应的请求</source>
        <translation>no request to match</translation>
    </message>
    <message>
        <source>应答不完整</source>
        <translation>incomplete reply</translation>
    </message>
    <message>
        <source>应答来自站号 %1，不是 %2</source>
        <translation>the reply came from station %1, not %2</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>debug</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>run</translation>
    </message>
    <message>
        <source>（序号 %1，无此波特率）</source>
        <translation>(index %1, no such rate)</translation>
    </message>
    <message>
        <source>地址 %1，%2，%3 bit/s</source>
        <translation>Address %1, %2, %3 bit/s</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4，制造时间 %5，调试状态</source>
        <translation>address %1, rate %2, serial number %3, date of manufacture %4, time of manufacture %5, debug state</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4，制造时间 %5，运行状态</source>
        <translation>address %1, rate %2, serial number %3, date of manufacture %4, time of manufacture %5, run state</translation>
    </message>
    <message>
        <source>%1，状态字节 0x%2</source>
        <translation>%1, state byte 0x%2</translation>
    </message>
    <message>
        <source>序号 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>运行状态</source>
        <translation>run state</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>address</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>rate</translation>
    </message>
    <message>
        <source>系列号</source>
        <translation>serial number</translation>
    </message>
    <message>
        <source>制造日期</source>
        <translation>date of manufacture</translation>
    </message>
    <message>
        <source>制造时间</source>
        <translation>time of manufacture</translation>
    </message>
    <message>
        <source>运行状态：%1</source>
        <translation>Run state: %1</translation>
    </message>
    <message>
        <source>系统参数：%1</source>
        <translation>Parameters: %1</translation>
    </message>
    <message>
        <source>产品系列号：%1</source>
        <translation>Product serial: %1</translation>
    </message>
    <message>
        <source>输入 DI1-DI23：          %1</source>
        <translation>Inputs DI1-DI23:         %1</translation>
    </message>
    <message>
        <source>输出 DOout0-DOout11：    %1</source>
        <translation>Outputs DOout0-DOout11:  %1</translation>
    </message>
    <message>
        <source>中间变量 v01-v16：       %1</source>
        <translation>V bits v01-v16:          %1</translation>
    </message>
    <message>
        <source>定时器标志 1-16：        %1</source>
        <translation>Timer flags 1-16:        %1</translation>
    </message>
    <message>
        <source>计数器标志 1-16：        %1</source>
        <translation>Counter flags 1-16:      %1</translation>
    </message>
    <message>
        <source>定时器当前值 1-16：      %1</source>
        <translation>Timer values 1-16:       %1</translation>
    </message>
    <message>
        <source>计数器当前值 1-16：      %1</source>
        <translation>Counter values 1-16:     %1</translation>
    </message>
    <message>
        <source>定时器%1 标志</source>
        <translation>timer %1 flag</translation>
    </message>
    <message>
        <source>计数器%1 标志</source>
        <translation>counter %1 flag</translation>
    </message>
    <message>
        <source>定时器%1 当前值</source>
        <translation>timer %1 value</translation>
    </message>
    <message>
        <source>计数器%1 当前值</source>
        <translation>counter %1 value</translation>
    </message>
    <message>
        <source>读系统参数</source>
        <translation>read the system parameters</translation>
    </message>
    <message>
        <source>读出：%1</source>
        <translation>Read: %1</translation>
    </message>
    <message numerus="yes">
        <source>ASCII，%n 个字符：%1（后接 CR LF）</source>
        <translation>
            <numerusform>ASCII, %n character: %1 (then CR LF)</numerusform>
            <numerusform>ASCII, %n characters: %1 (then CR LF)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>RTU，%n 字节：%1</source>
        <translation>
            <numerusform>RTU, %n byte: %1</numerusform>
            <numerusform>RTU, %n bytes: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>将写入：%1
写入帧（%2）
--dry-run：未发送</source>
        <translation>To write: %1
Write frame (%2)
--dry-run: not sent</translation>
    </message>
    <message>
        <source>写系统参数</source>
        <translation>write system parameters</translation>
    </message>
    <message>
        <source>写入：%1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>读回系统参数</source>
        <translation>read back the system parameters</translation>
    </message>
    <message>
        <source>读回（%1）：%2</source>
        <translation>Read back (%1): %2</translation>
    </message>
    <message>
        <source>全部参数与写入一致</source>
        <translation>Every parameter is as written</translation>
    </message>
    <message>
        <source>%1（写入 %2，读回 %3）</source>
        <translation>%1 (written %2, read back %3)</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <comment>one more field of a list</comment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>读回的参数与写入不一致：%1</source>
        <translation>The parameters read back differ from the write: %1</translation>
    </message>
    <message>
        <source>读运行状态</source>
        <translation>read the run state</translation>
    </message>
    <message>
        <source>读 DI/DO/V 映像</source>
        <translation>read the DI/DO/V image</translation>
    </message>
    <message>
        <source>读定时器标志</source>
        <translation>read the timer flags</translation>
    </message>
    <message>
        <source>读计数器标志</source>
        <translation>read the counter flags</translation>
    </message>
    <message>
        <source>读定时器当前值</source>
        <translation>read the timer values</translation>
    </message>
    <message>
        <source>读计数器当前值</source>
        <translation>read the counter values</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>scan</translation>
    </message>
    <message>
        <source>找到模块：%1，%2，版本 %3</source>
        <translation>Module found: %1, %2, version %3</translation>
    </message>
    <message>
        <source>%1 置 %2</source>
        <translation>set %1 to %2</translation>
    </message>
    <message numerus="yes">
        <source>其余 %n 项未写入</source>
        <translation>
            <numerusform>the remaining %n write was not made</numerusform>
            <numerusform>the remaining %n writes were not made</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：模块已确认</source>
        <translation>%1: confirmed by the module</translation>
    </message>
    <message>
        <source>开始监视</source>
        <translation>Watching</translation>
    </message>
    <message>
        <source>通讯中断（%1）：%2</source>
        <translation>Link lost (%1): %2</translation>
    </message>
    <message>
        <source>通讯恢复</source>
        <translation>Link restored</translation>
    </message>
    <message>
        <source>--lang %1：语言须为 zh（中文）或 en（英文）</source>
        <translation>--lang %1: the language must be zh (Chinese) or en (English)</translation>
    </message>
    <message>
        <source>读模块标识</source>
        <translation>read the module&apos;s identity</translation>
    </message>
    <message>
        <source>已保存到 %1：%2，%3 版本 %4
%5</source>
        <translation>Saved to %1: %2, %3 version %4
%5</translation>
    </message>
    <message>
        <source>%1：%2；未写入任何参数</source>
        <translation>%1: %2; nothing was written</translation>
    </message>
    <message>
        <source>没有终端可以确认写入：请加 --yes（或 --dry-run 只看将写入什么）</source>
        <translation>no terminal to confirm the write on: add --yes (or --dry-run to see what would be written)</translation>
    </message>
    <message>
        <source>%1 来自另一种产品（%2），模块的标识为 %3；未写入任何参数</source>
        <translation>%1 is from another product (%2); the module&apos;s identity is %3; nothing was written</translation>
    </message>
    <message>
        <source>%1 是系列号 %2 的模块的参数，此模块的系列号为 %3；要写到替换的模块上请加 --clone；未写入任何参数</source>
        <translation>%1 holds the settings of the module with serial number %2; this module&apos;s serial number is %3; to write them to a replacement add --clone; nothing was written</translation>
    </message>
    <message>
        <source>将 %1 的参数克隆到 %2 的模块：</source>
        <translation>Clone the settings of %1 to the module at %2:</translation>
    </message>
    <message>
        <source>将 %1 的参数还原到 %2 的模块：</source>
        <translation>Restore the settings of %1 to the module at %2:</translation>
    </message>
    <message>
        <source>将写入：%1</source>
        <translation>To write: %1</translation>
    </message>
    <message>
        <source>未确认：未写入任何参数</source>
        <translation>not confirmed: nothing was written</translation>
    </message>
    <message>
        <source>%1 需要 --file（模块参数文件）</source>
        <translation>%1 needs --file (the module settings file)</translation>
    </message>
    <message>
        <source>--with-serial 只用于 --clone：还原到同一模块时系列号、日期和时间本来就取自文件</source>
        <translation>--with-serial is for --clone only: a restore to the same module takes the serial number, date and time from the file anyway</translation>
    </message>
    <message>
        <source>确定吗？[y/N] </source>
        <translation>Go ahead? [y/N] </translation>
    </message>
    <message>
        <source>--factory-rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>--factory-rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>place 需要 --from-csv（模块位置列表）</source>
        <translation>place needs --from-csv (the list of places)</translation>
    </message>
    <message>
        <source>列表第 %1 行；已放置 %2 个，共 %3 个</source>
        <translation>Line %1 of the list; %2 of %3 placed</translation>
    </message>
    <message>
        <source>%1 中的位置已全部放置；未写入任何参数</source>
        <translation>Every place of %1 is taken; nothing was written</translation>
    </message>
    <message>
        <source>模块已在列表第 %1 行的位置：%2；未写入</source>
        <translation>The module is at the place of line %1 of the list already: %2; nothing was written</translation>
    </message>
    <message>
        <source>%1 的设备不是 %2 模块（标识为 %3）；未写入任何参数</source>
        <translation>The device at %1 is no %2 module (its identity is %3); nothing was written</translation>
    </message>
    <message>
        <source>缺少命令：scan、read、watch、set、params、backup、restore、place 或 listen</source>
        <translation>missing command: scan, read, watch, set, params, backup, restore, place or listen</translation>
    </message>
    <message>
        <source>没有“%1”这个命令：命令为 scan、read、watch、set、params、backup、restore、place 或 listen</source>
        <translation>no command &apos;%1&apos;: the commands are scan, read, watch, set, params, backup, restore, place and listen</translation>
    </message>
    <message>
        <source>--rate %1：波特率须为 1200、2400、4800、9600、19200 或 38400，或 auto</source>
        <translation>--rate %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400, or auto</translation>
    </message>
    <message>
        <source>--rate auto 不适用于 socket:// 端口：线路的波特率由服务器设定，本工具无法改变</source>
        <translation>--rate auto does not apply to a socket:// port: the server sets the line&apos;s rate, which the tool cannot change</translation>
    </message>
    <message>
        <source>--framing %1：帧格式须为 rtu、ascii 或 auto</source>
        <translation>--framing %1: the framing must be rtu, ascii or auto</translation>
    </message>
    <message>
        <source>--seconds %1：时长须为 1 到 604800 秒的整数</source>
        <translation>--seconds %1: the time must be a whole number of seconds from 1 to 604800</translation>
    </message>
</context>
<context>
    <name>CliHelp</name>
    <message>
        <source>Serial port: COM1 to COM4 (the device named by KORVEX88_COM1 .. KORVEX88_COM4, else /dev/ttyS0 .. /dev/ttyS3), a device name such as ttyUSB0, or a path; or a line behind a network serial server: socket://HOST:PORT (the line&apos;s bytes over TCP, at the server&apos;s rate) or rfc2217://HOST:PORT (Telnet, RFC 2217: the tool sets the server&apos;s port). Default COM1.</source>
        <translation>Serial port: COM1 to COM4 (the device named by KORVEX88_COM1 .. KORVEX88_COM4, else /dev/ttyS0 .. /dev/ttyS3), a device name such as ttyUSB0, or a path; or a line behind a network serial server: socket://HOST:PORT (the line&apos;s bytes over TCP, at the server&apos;s rate) or rfc2217://HOST:PORT (Telnet, RFC 2217: the tool sets the server&apos;s port). Default COM1.</translation>
    </message>
    <message>
        <source>Language of the text output and the messages, and of the meanings in the --log file: zh (Chinese) or en (English). Default: English where the desktop&apos;s language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) is English, else Chinese. The --json keys and values are the same in both.</source>
        <translation>Language of the text output and the messages, and of the meanings in the --log file: zh (Chinese) or en (English). Default: English where the desktop&apos;s language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) is English, else Chinese. The --json keys and values are the same in both.</translation>
    </message>
    <message>
        <source>Print one JSON object per result line (keys below) instead of text.</source>
        <translation>Print one JSON object per result line (keys below) instead of text.</translation>
    </message>
    <message>
        <source>Append every frame sent and received, and every time-out, to FILE as one JSON object per line (fields t, dir, addr, framing, hex, check, delay_ms, meaning), as korvex88 --log does.</source>
        <translation>Append every frame sent and received, and every time-out, to FILE as one JSON object per line (fields t, dir, addr, framing, hex, check, delay_ms, meaning), as korvex88 --log does.</translation>
    </message>
    <message>
        <source>Station address of the module, 1 to 255 (required).</source>
        <translation>Station address of the module, 1 to 255 (required).</translation>
    </message>
    <message>
        <source>scan: the first address to probe, 1 to 255. Default 1.</source>
        <translation>scan: the first address to probe, 1 to 255. Default 1.</translation>
    </message>
    <message>
        <source>scan: the last address to probe, 1 to 255. Default 255.</source>
        <translation>scan: the last address to probe, 1 to 255. Default 255.</translation>
    </message>
    <message>
        <source>params: the station address to give the module, 1 to 255.</source>
        <translation>params: the station address to give the module, 1 to 255.</translation>
    </message>
    <message>
        <source>params: the serial number to write, 0 to 4294967295.</source>
        <translation>params: the serial number to write, 0 to 4294967295.</translation>
    </message>
    <message>
        <source>params: the manufacture date to write.</source>
        <translation>params: the manufacture date to write.</translation>
    </message>
    <message>
        <source>params: the time stamp to write; &apos;now&apos; takes the clock&apos;s time.</source>
        <translation>params: the time stamp to write; &apos;now&apos; takes the clock&apos;s time.</translation>
    </message>
    <message>
        <source>  scan    Probes the addresses --from to --to with the identity request, each in ASCII and
          then in RTU framing (or in the one --framing names), at --rate or at every rate,
          and prints each module found as it is found: address, framing, rate, identity
          and version. Progress goes to standard error when that is a terminal.
</source>
        <translation>  scan    Probes the addresses --from to --to with the identity request, each in ASCII and
          then in RTU framing (or in the one --framing names), at --rate or at every rate,
          and prints each module found as it is found: address, framing, rate, identity
          and version. Progress goes to standard error when that is a terminal.
</translation>
    </message>
    <message>
        <source>  read    Reads the module once: run state, parameter block, inputs, outputs, V bits,
          timer and counter flags and values, and prints them.
</source>
        <translation>  read    Reads the module once: run state, parameter block, inputs, outputs, V bits,
          timer and counter flags and values, and prints them.
</translation>
    </message>
    <message>
        <source>  watch   Polls the module every 200 ms as the window does and prints the module once, then
          one timestamped line per change (an input, an output, a V bit, a flag, a value,
          the state, the module falling silent or answering again) until interrupted.
</source>
        <translation>  watch   Polls the module every 200 ms as the window does and prints the module once, then
          one timestamped line per change (an input, an output, a V bit, a flag, a value,
          the state, the module falling silent or answering again) until interrupted.
</translation>
    </message>
    <message>
        <source>  set     Writes outputs, V bits and the run state in the order given, each confirmed by
          the module&apos;s echo: do0..do11=on|off (DOout0..DOout11), v1..v16=on|off (v01..v16),
          mode=run|debug; 1 and 0 stand for on and off. Stops at the first write that is
          not confirmed.
</source>
        <translation>  set     Writes outputs, V bits and the run state in the order given, each confirmed by
          the module&apos;s echo: do0..do11=on|off (DOout0..DOout11), v1..v16=on|off (v01..v16),
          mode=run|debug; 1 and 0 stand for on and off. Stops at the first write that is
          not confirmed.
</translation>
    </message>
    <message>
        <source>  params  Reads the parameter block, changes only the fields given, writes it with its
          block CRC, reads it back at the new address and rate and says whether every
          field holds. --time now writes the clock&apos;s time.
</source>
        <translation>  params  Reads the parameter block, changes only the fields given, writes it with its
          block CRC, reads it back at the new address and rate and says whether every
          field holds. --time now writes the clock&apos;s time.
</translation>
    </message>
    <message>
        <source>The KORVEX88 module tool&apos;s jobs from a shell: finds KORVEX88 digital I/O modules on a serial
line, reads and watches them, switches their outputs, V bits and run state, and writes their
system parameters, with the same frames, checks and parameter block as the korvex88 window.
Results go to standard output (text in the language of --lang, or --json); progress and
errors to standard error. Every value is checked before anything is sent.

Commands:
</source>
        <translation>The KORVEX88 module tool&apos;s jobs from a shell: finds KORVEX88 digital I/O modules on a serial
line, reads and watches them, switches their outputs, V bits and run state, and writes their
system parameters, with the same frames, checks and parameter block as the korvex88 window.
Results go to standard output (text in the language of --lang, or --json); progress and
errors to standard error. Every value is checked before anything is sent.

Commands:
</translation>
    </message>
    <message>
        <source>  scan    one object per module found: address, framing (&quot;rtu&quot; or &quot;ascii&quot;), rate
          (bit/s), identity, version (&quot;1.0&quot;).
</source>
        <translation>  scan    one object per module found: address, framing (&quot;rtu&quot; or &quot;ascii&quot;), rate
          (bit/s), identity, version (&quot;1.0&quot;).
</translation>
    </message>
    <message>
        <source>  read    one object: ok (true), address, framing, rate, state (&quot;run&quot; or &quot;debug&quot;),
          params {address, rate (null when the index names none), rate_index, serial,
          date &quot;YYYY-MM-DD&quot;, time &quot;HH:MM:SS&quot;, product_serial}, inputs (23, DI1 first),
          outputs (12, DOout0 first), v (16, v01 first), timer_flags, counter_flags,
          timer_values, counter_values (16 each, timer 1 / counter 1 first).
</source>
        <translation>  read    one object: ok (true), address, framing, rate, state (&quot;run&quot; or &quot;debug&quot;),
          params {address, rate (null when the index names none), rate_index, serial,
          date &quot;YYYY-MM-DD&quot;, time &quot;HH:MM:SS&quot;, product_serial}, inputs (23, DI1 first),
          outputs (12, DOout0 first), v (16, v01 first), timer_flags, counter_flags,
          timer_values, counter_values (16 each, timer 1 / counter 1 first).
</translation>
    </message>
    <message>
        <source>  set     one object per write: ok, address, write (&quot;do3&quot;, &quot;v12&quot;, &quot;mode&quot;), value (&quot;on&quot;,
          &quot;off&quot;, &quot;run&quot;, &quot;debug&quot;).
</source>
        <translation>  set     one object per write: ok, address, write (&quot;do3&quot;, &quot;v12&quot;, &quot;mode&quot;), value (&quot;on&quot;,
          &quot;off&quot;, &quot;run&quot;, &quot;debug&quot;).
</translation>
    </message>
    <message>
        <source>  params  one object: ok, address, framing, before, written, read_back (each {state,
          state_byte (the whole state byte, the module&apos;s other bits as read), address,
          rate, rate_index, serial, date, time}), differs (the fields that do not hold),
          new_address, new_rate; with --dry-run: ok, dry_run (true), address, written,
          frame_hex (the bytes on the wire), frame_text (ASCII framing only).
</source>
        <translation>  params  one object: ok, address, framing, before, written, read_back (each {state,
          state_byte (the whole state byte, the module&apos;s other bits as read), address,
          rate, rate_index, serial, date, time}), differs (the fields that do not hold),
          new_address, new_rate; with --dry-run: ok, dry_run (true), address, written,
          frame_hex (the bytes on the wire), frame_text (ASCII framing only).
</translation>
    </message>
    <message>
        <source>JSON output:
  With --json every result line is one JSON object. A request that fails gives an
  object with ok false, error (&quot;no_reply&quot;, &quot;exception&quot;, &quot;bad_check&quot;, &quot;incomplete&quot;,
  &quot;wrong_reply&quot;, &quot;port&quot; or &quot;mismatch&quot;), detail (the reason as the text output says it),
  request, and exception_code for an exception reply.

</source>
        <translation>JSON output:
  With --json every result line is one JSON object. A request that fails gives an
  object with ok false, error (&quot;no_reply&quot;, &quot;exception&quot;, &quot;bad_check&quot;, &quot;incomplete&quot;,
  &quot;wrong_reply&quot;, &quot;port&quot; or &quot;mismatch&quot;), detail (the reason as the text output says it),
  request, and exception_code for an exception reply.

</translation>
    </message>
    <message>
        <source>watch: when it ends, print the figures of its exchanges: requests, replies, time-outs, failed checks and the reply time (min/mean/max, p99).</source>
        <translation>watch: when it ends, print the figures of its exchanges: requests, replies, time-outs, failed checks and the reply time (min/mean/max, p99).</translation>
    </message>
    <message>
        <source>  watch   first the read object with t (local time, ISO 8601); then per change t, item
          (di1..di23, do0..do11, v1..v16, timer1_flag.., counter1_flag.., timer1_value..,
          counter1_value.., state, link), from, to; link goes &quot;answering&quot; &lt;-&gt; &quot;silent&quot;
          with error and detail; with --stats last stats {requests, replies, timeouts,
          failed_checks, reply_ms {min, mean, max, p99}}.
</source>
        <translation>  watch   first the read object with t (local time, ISO 8601); then per change t, item
          (di1..di23, do0..do11, v1..v16, timer1_flag.., counter1_flag.., timer1_value..,
          counter1_value.., state, link), from, to; link goes &quot;answering&quot; &lt;-&gt; &quot;silent&quot;
          with error and detail; with --stats last stats {requests, replies, timeouts,
          failed_checks, reply_ms {min, mean, max, p99}}.
</translation>
    </message>
    <message>
        <source>params: read the block and print the write frame that would go out, and send no write; with no field given, the block as it would be written back unchanged. restore: read the module and the file, print the write that would go out, and send no write.</source>
        <translation>params: read the block and print the write frame that would go out, and send no write; with no field given, the block as it would be written back unchanged. restore: read the module and the file, print the write that would go out, and send no write.</translation>
    </message>
    <message>
        <source>backup: the file the module&apos;s settings are saved to (JSON), replaced whole; restore: the file they are read from.</source>
        <translation>backup: the file the module&apos;s settings are saved to (JSON), replaced whole; restore: the file they are read from.</translation>
    </message>
    <message>
        <source>restore: write the file to another module (a replacement): it takes the file&apos;s address, rate and run state and keeps its own serial number, date and time.</source>
        <translation>restore: write the file to another module (a replacement): it takes the file&apos;s address, rate and run state and keeps its own serial number, date and time.</translation>
    </message>
    <message>
        <source>restore --clone: the replacement takes the file&apos;s serial number, date and time too.</source>
        <translation>restore --clone: the replacement takes the file&apos;s serial number, date and time too.</translation>
    </message>
    <message>
        <source>restore: write without asking. Without it the write is confirmed on the terminal (y/N); with no terminal to ask on, restore refuses.</source>
        <translation>restore: write without asking. Without it the write is confirmed on the terminal (y/N); with no terminal to ask on, restore refuses.</translation>
    </message>
    <message>
        <source>  backup  Reads the module&apos;s identity and parameter block and saves them to --file as
          JSON (address, rate, serial number, date, time, state byte, and when), the
          file replaced whole or not at all.
</source>
        <translation>  backup  Reads the module&apos;s identity and parameter block and saves them to --file as
          JSON (address, rate, serial number, date, time, state byte, and when), the
          file replaced whole or not at all.
</translation>
    </message>
    <message>
        <source>  restore Writes the block of --file back to the module it came from (the module&apos;s
          identity and serial number must be the file&apos;s), or with --clone to a
          replacement at --address, which takes the file&apos;s address, rate and run state;
          then reads it back at its new address and rate, as params does. A damaged
          file or a field out of range is refused and nothing is written.
</source>
        <translation>  restore Writes the block of --file back to the module it came from (the module&apos;s
          identity and serial number must be the file&apos;s), or with --clone to a
          replacement at --address, which takes the file&apos;s address, rate and run state;
          then reads it back at its new address and rate, as params does. A damaged
          file or a field out of range is refused and nothing is written.
</translation>
    </message>
    <message>
        <source>  backup  one object: ok, address, framing, file, identity, version, saved_at, block
          (as params&apos; before).
</source>
        <translation>  backup  one object: ok, address, framing, file, identity, version, saved_at, block
          (as params&apos; before).
</translation>
    </message>
    <message>
        <source>  restore as params, with file and clone; a file or module refused: ok false, error
          (&quot;bad_file&quot;, &quot;other_product&quot;, &quot;other_module&quot;, &quot;not_confirmed&quot;), detail.
</source>
        <translation>  restore as params, with file and clone; a file or module refused: ok false, error
          (&quot;bad_file&quot;, &quot;other_product&quot;, &quot;other_module&quot;, &quot;not_confirmed&quot;), detail.
</translation>
    </message>
    <message>
        <source>Exit status:
 0  done
 1  no reply, a failed check, an exception reply, a read-back that differs, or a scan
    that found no module
 2  bad usage: an unknown option or a value out of range; nothing was sent. restore: a
    file refused (damaged, out of range, another product&apos;s or another module&apos;s) or a
    write not confirmed; nothing was written
 3  the serial port could not be opened or failed, or a network serial server could not
    be reached, did not negotiate, or ended the connection
</source>
        <translation>Exit status:
 0  done
 1  no reply, a failed check, an exception reply, a read-back that differs, or a scan
    that found no module
 2  bad usage: an unknown option or a value out of range; nothing was sent. restore: a
    file refused (damaged, out of range, another product&apos;s or another module&apos;s) or a
    write not confirmed; nothing was written
 3  the serial port could not be opened or failed, or a network serial server could not
    be reached, did not negotiate, or ended the connection
</translation>
    </message>
    <message>
        <source>params: the line rate to give the module (one of the rates of --rate). place: the rate of the list&apos;s places that give none (default: the factory rate).</source>
        <translation>params: the line rate to give the module (one of the rates of --rate). place: the rate of the list&apos;s places that give none (default: the factory rate).</translation>
    </message>
    <message>
        <source>place: the list of places, with the columns of docs/modules.csv (new_address; serial, date and new_rate where given). What is placed is kept in FILE.progress.json, and a line per module is added to FILE.placed.csv.</source>
        <translation>place: the list of places, with the columns of docs/modules.csv (new_address; serial, date and new_rate where given). What is placed is kept in FILE.progress.json, and a line per module is added to FILE.placed.csv.</translation>
    </message>
    <message>
        <source>place: the address a new module is found at, 1 to 255. Default 1.</source>
        <translation>place: the address a new module is found at, 1 to 255. Default 1.</translation>
    </message>
    <message>
        <source>place: the rate a new module is found at. Default 9600.</source>
        <translation>place: the rate a new module is found at. Default 9600.</translation>
    </message>
    <message>
        <source>  place   as params, with result (&quot;placed&quot;, &quot;already_placed&quot;, &quot;differs&quot;, &quot;silent&quot;),
          row (the list&apos;s line) and placed (how many of the list are placed).
</source>
        <translation>  place   as params, with result (&quot;placed&quot;, &quot;already_placed&quot;, &quot;differs&quot;, &quot;silent&quot;),
          row (the list&apos;s line) and placed (how many of the list are placed).
</translation>
    </message>
    <message>
        <source>  place   Finds one new module at its factory address and rate (a KORVEX88 module by
          its identity), gives it the next free place of --from-csv (address, rate,
          serial number, date) and reads it back there. A module already at a place of
          the list is not written again. Run it once per module: what is placed is kept
          beside the list.
</source>
        <translation>  place   Finds one new module at its factory address and rate (a KORVEX88 module by
          its identity), gives it the next free place of --from-csv (address, rate,
          serial number, date) and reads it back there. A module already at a place of
          the list is not written again. Run it once per module: what is placed is kept
          beside the list.
</translation>
    </message>
    <message>
        <source>Line rate in bit/s: 1200, 2400, 4800, 9600, 19200 or 38400. Default 9600. scan also takes &apos;all&apos;: every rate in turn, 9600 first, then the faster ones, then the slower ones. listen also takes &apos;auto&apos;: each rate in turn until the bytes heard make whole frames that pass their checks.</source>
        <translation>Line rate in bit/s: 1200, 2400, 4800, 9600, 19200 or 38400. Default 9600. scan also takes &apos;all&apos;: every rate in turn, 9600 first, then the faster ones, then the slower ones. listen also takes &apos;auto&apos;: each rate in turn until the bytes heard make whole frames that pass their checks.</translation>
    </message>
    <message>
        <source>Reply time-out in milliseconds, 10 to 60000. Default: the rate&apos;s own, as the window sets it for a scan (600 ms at 1200 bit/s, 150 ms at 9600, 100 ms at 38400). listen: how long a request heard waits for its reply before it counts as a time-out, default 1000.</source>
        <translation>Reply time-out in milliseconds, 10 to 60000. Default: the rate&apos;s own, as the window sets it for a scan (600 ms at 1200 bit/s, 150 ms at 9600, 100 ms at 38400). listen: how long a request heard waits for its reply before it counts as a time-out, default 1000.</translation>
    </message>
    <message>
        <source>Framing: rtu or ascii (default rtu); for scan rtu, ascii or both (default both: each address in ASCII, then in RTU); for listen rtu, ascii or auto (default auto: frames of either).</source>
        <translation>Framing: rtu or ascii (default rtu); for scan rtu, ascii or both (default both: each address in ASCII, then in RTU); for listen rtu, ascii or auto (default auto: frames of either).</translation>
    </message>
    <message>
        <source>listen: stop after N seconds, 1 to 604800, and print the figures. Default: until interrupted.</source>
        <translation>listen: stop after N seconds, 1 to 604800, and print the figures. Default: until interrupted.</translation>
    </message>
    <message>
        <source>listen: at the end, print each station&apos;s image as its replies heard filled it (parts never read are null).</source>
        <translation>listen: at the end, print each station&apos;s image as its replies heard filled it (parts never read are null).</translation>
    </message>
    <message>
        <source>  listen  Listens to a line that another master drives and never writes a byte to the port:
          prints every frame heard (request or reply, station, function, meaning, how its
          exchange ended) and every run of bytes that made no frame, and at the end (--seconds
          or interrupted) the figures of each station heard. --rate auto finds the line&apos;s rate.
</source>
        <translation>  listen  Listens to a line that another master drives and never writes a byte to the port:
          prints every frame heard (request or reply, station, function, meaning, how its
          exchange ended) and every run of bytes that made no frame, and at the end (--seconds
          or interrupted) the figures of each station heard. --rate auto finds the line&apos;s rate.
</translation>
    </message>
    <message>
        <source>  listen  with --rate auto first rate, frames, frame_bytes, unrecognised_bytes; then one
          object per frame or run of bytes: t, frame (false: bytes that made no frame),
          direction (&quot;request&quot;, &quot;reply&quot;), framing, station, function, hex, verdict
          (&quot;answered&quot;, &quot;refused&quot;, &quot;timed_out&quot;, &quot;failed_check&quot;, &quot;broadcast&quot;, &quot;stray&quot;,
          &quot;unrecognised&quot;, &quot;unanswered&quot;), reply_ms, meaning; at the end per station heard
          station, framing, stats {requests, replies, refusals, timeouts, failed_checks,
          stray_replies, broadcasts, reply_ms {min, mean, max, p99}}, then line {the same,
          unrecognised_bytes}; with --images an image object per station heard.
</source>
        <translation>  listen  with --rate auto first rate, frames, frame_bytes, unrecognised_bytes; then one
          object per frame or run of bytes: t, frame (false: bytes that made no frame),
          direction (&quot;request&quot;, &quot;reply&quot;), framing, station, function, hex, verdict
          (&quot;answered&quot;, &quot;refused&quot;, &quot;timed_out&quot;, &quot;failed_check&quot;, &quot;broadcast&quot;, &quot;stray&quot;,
          &quot;unrecognised&quot;, &quot;unanswered&quot;), reply_ms, meaning; at the end per station heard
          station, framing, stats {requests, replies, refusals, timeouts, failed_checks,
          stray_replies, broadcasts, reply_ms {min, mean, max, p99}}, then line {the same,
          unrecognised_bytes}; with --images an image object per station heard.
</translation>
    </message>
    <message>
        <source>Examples:
  korvex88-cli scan --rate all --from 100 --to 127
          Lists the modules at addresses 100 to 127, at every rate.
  korvex88-cli read --address 5 --json
          Reads module 5 at 9600 bit/s in RTU framing, as one JSON object.
  korvex88-cli set --address 5 do3=on v12=off mode=debug
          Switches DOout3 on and v12 off, then the module to debug.
  korvex88-cli params --address 1 --new-address 101 --new-rate 19200 --time now
          Moves module 1 to address 101 at 19200 bit/s, stamped with the clock&apos;s time.
  korvex88-cli backup --address 101 --rate 19200 --file m101.json
  korvex88-cli restore --address 1 --file m101.json --clone --yes
          Saves module 101&apos;s settings; then a replacement fresh from the factory at
          address 1 takes its address and rate, keeping its own serial number.
  korvex88-cli listen --port ttyUSB0 --rate auto --seconds 60
          Finds the rate of a line a PLC polls, listens for a minute and prints its figures.
</source>
        <translation>Examples:
  korvex88-cli scan --rate all --from 100 --to 127
          Lists the modules at addresses 100 to 127, at every rate.
  korvex88-cli read --address 5 --json
          Reads module 5 at 9600 bit/s in RTU framing, as one JSON object.
  korvex88-cli set --address 5 do3=on v12=off mode=debug
          Switches DOout3 on and v12 off, then the module to debug.
  korvex88-cli params --address 1 --new-address 101 --new-rate 19200 --time now
          Moves module 1 to address 101 at 19200 bit/s, stamped with the clock&apos;s time.
  korvex88-cli backup --address 101 --rate 19200 --file m101.json
  korvex88-cli restore --address 1 --file m101.json --clone --yes
          Saves module 101&apos;s settings; then a replacement fresh from the factory at
          address 1 takes its address and rate, keeping its own serial number.
  korvex88-cli listen --port ttyUSB0 --rate auto --seconds 60
          Finds the rate of a line a PLC polls, listens for a minute and prints its figures.
</translation>
    </message>
</context>
<context>
    <name>Commission</name>
    <message>
        <source>文件缺少“%1”</source>
        <translation>The file has no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件中“%1”应为文本</source>
        <translation>In the file, &quot;%1&quot; should be text</translation>
    </message>
    <message>
        <source>文件中“%1”应为整数</source>
        <translation>In the file, &quot;%1&quot; should be a whole number</translation>
    </message>
    <message>
        <source>文件中“%1”超出范围：%2</source>
        <translation>In the file, &quot;%1&quot; is out of range: %2</translation>
    </message>
    <message>
        <source>文件已损坏：不是 JSON</source>
        <translation>The file is damaged: it is not JSON</translation>
    </message>
    <message>
        <source>文件已损坏：不是 JSON 对象</source>
        <translation>The file is damaged: it is not a JSON object</translation>
    </message>
    <message>
        <source>不是模块参数文件（格式为“%1”）</source>
        <translation>Not a module settings file (its format is &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>文件格式版本 %1 较新，本工具只读版本 %2</source>
        <translation>The file&apos;s format version %1 is newer; this tool reads version %2</translation>
    </message>
    <message>
        <source>文件中“block”应为 JSON 对象</source>
        <translation>In the file, &quot;block&quot; should be a JSON object</translation>
    </message>
    <message>
        <source>地址为 1 到 255</source>
        <translation>an address is 1 to 255</translation>
    </message>
    <message>
        <source>波特率序号为 0 到 5</source>
        <translation>a rate index is 0 to 5</translation>
    </message>
    <message>
        <source>文件中“block.rate”与“block.rate_index”不符（序号 %1 为 %2 bit/s）</source>
        <translation>In the file, &quot;block.rate&quot; does not agree with &quot;block.rate_index&quot; (index %1 is %2 bit/s)</translation>
    </message>
    <message>
        <source>系列号为 0 到 4294967295</source>
        <translation>a serial number is 0 to 4294967295</translation>
    </message>
    <message>
        <source>文件中“block.date”不是有效的日期（YYYY-MM-DD）：%1</source>
        <translation>In the file, &quot;block.date&quot; is not a valid date (YYYY-MM-DD): %1</translation>
    </message>
    <message>
        <source>文件中“block.time”不是有效的时间（HH:MM:SS）：%1</source>
        <translation>In the file, &quot;block.time&quot; is not a valid time (HH:MM:SS): %1</translation>
    </message>
    <message>
        <source>状态字节为 0 到 255</source>
        <translation>a state byte is 0 to 255</translation>
    </message>
    <message>
        <source>文件中“block.state”与“block.state_byte”的第 0 位不符</source>
        <translation>In the file, &quot;block.state&quot; does not agree with bit 0 of &quot;block.state_byte&quot;</translation>
    </message>
    <message>
        <source>第 %1 行：引号没有结束</source>
        <translation>Line %1: a quote is not closed</translation>
    </message>
    <message>
        <source>列表是空的：第一行须为列名，如 address,framing,new_address,serial,date</source>
        <translation>The list is empty: its first line must name the columns, such as address,framing,new_address,serial,date</translation>
    </message>
    <message>
        <source>列表的第一行没有 new_address 列</source>
        <translation>The list&apos;s first line has no new_address column</translation>
    </message>
    <message>
        <source>第 %1 行：new_address“%2”须为 1 到 255 的整数</source>
        <translation>Line %1: new_address &quot;%2&quot; must be a whole number from 1 to 255</translation>
    </message>
    <message>
        <source>第 %1 行：地址 %2 在列表中已出现过</source>
        <translation>Line %1: address %2 is in the list already</translation>
    </message>
    <message>
        <source>第 %1 行：serial“%2”须为 0 到 4294967295 的整数</source>
        <translation>Line %1: serial &quot;%2&quot; must be a whole number from 0 to 4294967295</translation>
    </message>
    <message>
        <source>第 %1 行：date“%2”不是有效的日期（YYYY-MM-DD）</source>
        <translation>Line %1: date &quot;%2&quot; is not a valid date (YYYY-MM-DD)</translation>
    </message>
    <message>
        <source>第 %1 行：new_rate“%2”须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>Line %1: new_rate &quot;%2&quot; must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>列表中没有模块的位置</source>
        <translation>The list gives no place for a module</translation>
    </message>
    <message>
        <source>保存的进度已损坏，从头开始</source>
        <translation>The saved progress is damaged; starting from the beginning</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：不是普通文件</source>
        <translation>Cannot write %1: it is not a regular file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>文件大于 %1 字节</source>
        <translation>the file is larger than %1 bytes</translation>
    </message>
</context>
<context>
    <name>DateDialog</name>
    <message>
        <source>日期设定对话框</source>
        <translation>Set date</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Decoder</name>
    <message>
        <source>应答数据太短，未能处理</source>
        <translation>Reply too short, not processed</translation>
    </message>
    <message>
        <source>取定时器标志位成功</source>
        <translation>Timer flags read</translation>
    </message>
    <message>
        <source>取计数器标志位成功</source>
        <translation>Counter flags read</translation>
    </message>
    <message>
        <source>取运行状态成功</source>
        <translation>Run state read</translation>
    </message>
    <message>
        <source>取开关量状态成功</source>
        <translation>Inputs and outputs read</translation>
    </message>
    <message>
        <source>取定时器当前值成功</source>
        <translation>Timer values read</translation>
    </message>
    <message>
        <source>取计数器当前值成功</source>
        <translation>Counter values read</translation>
    </message>
    <message>
        <source>无此起始地址号</source>
        <translation>No such start address</translation>
    </message>
    <message>
        <source>修改运行状态成功</source>
        <translation>Run state written</translation>
    </message>
    <message>
        <source>写模块地址成功</source>
        <translation>Module address written</translation>
    </message>
    <message>
        <source>写波特率成功</source>
        <translation>Baud rate written</translation>
    </message>
    <message>
        <source>取设备信息成功</source>
        <translation>Device identity read</translation>
    </message>
    <message>
        <source>开关量设定成功</source>
        <translation>Output set</translation>
    </message>
    <message>
        <source>写系统参数成功</source>
        <translation>System parameters written</translation>
    </message>
    <message>
        <source>无此功能号</source>
        <translation>No such function code</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>运行状态</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>调试状态</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>通讯次数</source>
        <translation>Rx count</translation>
    </message>
    <message>
        <source>出错次数</source>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>产品系列号</source>
        <translation>Prod. No.</translation>
    </message>
    <message>
        <source>模块信息</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Addr.</translation>
    </message>
    <message>
        <source>系列号</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>制造日期</source>
        <translation>Made on</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>制造时间</source>
        <translation>Made at</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>修改模块参数</source>
        <translation>Write params</translation>
    </message>
    <message>
        <source>通信参数</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>串行口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>模块号</source>
        <translation>Mod.</translation>
    </message>
    <message>
        <source>扫描模块</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>DI输入</source>
        <translation>DI inputs</translation>
    </message>
    <message>
        <source>DO输出V区</source>
        <translation>DO outputs, V bits</translation>
    </message>
    <message>
        <source>定时器</source>
        <translation>Timers</translation>
    </message>
    <message>
        <source>定时器1</source>
        <translation>Timer 1</translation>
    </message>
    <message>
        <source>定时器2</source>
        <translation>Timer 2</translation>
    </message>
    <message>
        <source>定时器3</source>
        <translation>Timer 3</translation>
    </message>
    <message>
        <source>定时器4</source>
        <translation>Timer 4</translation>
    </message>
    <message>
        <source>定时器5</source>
        <translation>Timer 5</translation>
    </message>
    <message>
        <source>定时器6</source>
        <translation>Timer 6</translation>
    </message>
    <message>
        <source>定时器7</source>
        <translation>Timer 7</translation>
    </message>
    <message>
        <source>定时器8</source>
        <translation>Timer 8</translation>
    </message>
    <message>
        <source>定时器9</source>
        <translation>Timer 9</translation>
    </message>
    <message>
        <source>定时器10</source>
        <translation>Timer 10</translation>
    </message>
    <message>
        <source>定时器11</source>
        <translation>Timer 11</translation>
    </message>
    <message>
        <source>定时器12</source>
        <translation>Timer 12</translation>
    </message>
    <message>
        <source>定时器13</source>
        <translation>Timer 13</translation>
    </message>
    <message>
        <source>定时器14</source>
        <translation>Timer 14</translation>
    </message>
    <message>
        <source>定时器15</source>
        <translation>Timer 15</translation>
    </message>
    <message>
        <source>定时器16</source>
        <translation>Timer 16</translation>
    </message>
    <message>
        <source>计数器</source>
        <translation>Counts</translation>
    </message>
    <message>
        <source>计数器1</source>
        <translation>Ctr 1</translation>
    </message>
    <message>
        <source>计数器2</source>
        <translation>Ctr 2</translation>
    </message>
    <message>
        <source>计数器3</source>
        <translation>Ctr 3</translation>
    </message>
    <message>
        <source>计数器4</source>
        <translation>Ctr 4</translation>
    </message>
    <message>
        <source>计数器5</source>
        <translation>Ctr 5</translation>
    </message>
    <message>
        <source>计数器6</source>
        <translation>Ctr 6</translation>
    </message>
    <message>
        <source>计数器7</source>
        <translation>Ctr 7</translation>
    </message>
    <message>
        <source>计数器8</source>
        <translation>Ctr 8</translation>
    </message>
    <message>
        <source>计数器9</source>
        <translation>Ctr 9</translation>
    </message>
    <message>
        <source>计数器10</source>
        <translation>Ctr 10</translation>
    </message>
    <message>
        <source>计数器11</source>
        <translation>Ctr 11</translation>
    </message>
    <message>
        <source>计数器12</source>
        <translation>Ctr 12</translation>
    </message>
    <message>
        <source>计数器13</source>
        <translation>Ctr 13</translation>
    </message>
    <message>
        <source>计数器14</source>
        <translation>Ctr 14</translation>
    </message>
    <message>
        <source>计数器15</source>
        <translation>Ctr 15</translation>
    </message>
    <message>
        <source>计数器16</source>
        <translation>Ctr 16</translation>
    </message>
    <message>
        <source>发送命令</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>接收命令</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>信息状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>KORVEX88用户设置软件</source>
        <translation>KORVEX88 Setup</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>保存通讯记录(&amp;S)…</source>
        <translation>&amp;Save Traffic…</translation>
    </message>
    <message>
        <source>导出扫描结果(&amp;E)…</source>
        <translation>&amp;Export Scan Results…</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>通讯记录(&amp;L)</source>
        <translation>Traffic &amp;Log</translation>
    </message>
    <message>
        <source>趋势图(&amp;T)</source>
        <translation>&amp;Trend</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>运行(&amp;R)</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>扫描模块(&amp;M)</source>
        <translation>Scan &amp;Modules</translation>
    </message>
    <message>
        <source>全面扫描(&amp;W)…</source>
        <translation>&amp;Wide Scan…</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>语言 / Language(&amp;L)</source>
        <translation>&amp;Language / 语言</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>总线总览(&amp;B)</source>
        <translation>Line &amp;overview</translation>
    </message>
    <message>
        <source>DOou3</source>
        <translation>DOout3</translation>
    </message>
    <message>
        <source>DOou8</source>
        <translation>DOout8</translation>
    </message>
    <message>
        <source>DOou9</source>
        <translation>DOout9</translation>
    </message>
</context>
<context>
    <name>Gateway</name>
    <message>
        <source>地址 %1 的模块没有应答，命令未执行</source>
        <translation>the module at address %1 does not answer; the command was not carried out</translation>
    </message>
    <message>
        <source>%1：没有这个输出；输出为 do/0 到 do/11</source>
        <translation>%1: there is no such output; the outputs are do/0 to do/11</translation>
    </message>
    <message>
        <source>%1：没有这个中间变量；中间变量为 v/1 到 v/16</source>
        <translation>%1: there is no such V bit; the V bits are v/1 to v/16</translation>
    </message>
    <message>
        <source>%1：不能写；可写的为 do/N/set、v/N/set 与 mode/set</source>
        <translation>%1: cannot be written; what can be written is do/N/set, v/N/set and mode/set</translation>
    </message>
    <message>
        <source>%1：“%2”不是 run 或 debug</source>
        <translation>%1: &apos;%2&apos; is not run or debug</translation>
    </message>
    <message>
        <source>%1：“%2”不是 ON 或 OFF</source>
        <translation>%1: &apos;%2&apos; is not ON or OFF</translation>
    </message>
    <message>
        <source>--module %1：须为 地址:帧格式[:波特率]，地址 1 到 247，帧格式 rtu 或 ascii</source>
        <translation>--module %1: must be ADDR:FRAMING[:RATE], ADDR 1 to 247, FRAMING rtu or ascii</translation>
    </message>
    <message>
        <source>--module %1：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>--module %1: the rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>--broker %1：须为 mqtt://主机[:端口]</source>
        <translation>--broker %1: must be mqtt://HOST[:PORT]</translation>
    </message>
    <message>
        <source>不认识的参数“%1”</source>
        <translation>unknown argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 须带一个值</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>--module %1：地址 %2 已有一个模块</source>
        <translation>--module %1: there is already a module at address %2</translation>
    </message>
    <message>
        <source>--poll-interval-ms %1：须为 0 到 3600000 之间的整数</source>
        <translation>--poll-interval-ms %1: must be a whole number from 0 to 3600000</translation>
    </message>
    <message>
        <source>%1 %2：须为 主机:端口</source>
        <translation>%1 %2: must be HOST:PORT</translation>
    </message>
    <message>
        <source>配置文件与 --port、--module、--broker 等设置只能用其一</source>
        <translation>give either a configuration file or the settings (--port, --module, --broker, ...), not both</translation>
    </message>
    <message>
        <source>缺少 --port</source>
        <translation>--port is missing</translation>
    </message>
    <message>
        <source>至少须给出一个 --module</source>
        <translation>give at least one --module</translation>
    </message>
    <message>
        <source>须为一组“键: 值”</source>
        <translation>must be a mapping of &apos;key: value&apos;</translation>
    </message>
    <message>
        <source>没有这一项</source>
        <translation>there is no such key</translation>
    </message>
    <message>
        <source>缺少这一项</source>
        <translation>this key is missing</translation>
    </message>
    <message>
        <source>须为一个文本值</source>
        <translation>must be a single text value</translation>
    </message>
    <message>
        <source>须为 %1 到 %2 之间的整数，不是“%3”</source>
        <translation>must be a whole number from %1 to %2, not &apos;%3&apos;</translation>
    </message>
    <message>
        <source>须为 true 或 false，不是“%1”</source>
        <translation>must be true or false, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>一个列表</source>
        <translation>a list</translation>
    </message>
    <message>
        <source>一组键值</source>
        <translation>a mapping</translation>
    </message>
    <message>
        <source>帧格式须为 rtu 或 ascii，不是“%1”</source>
        <translation>the framing must be rtu or ascii, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>波特率须为 1200、2400、4800、9600、19200 或 38400，不是“%1”</source>
        <translation>the rate must be 1200, 2400, 4800, 9600, 19200 or 38400, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>地址 %1 已有一个模块（第 %2 行）</source>
        <translation>there is already a module at address %1 (line %2)</translation>
    </message>
    <message>
        <source>须为一个列表，至少有一个模块</source>
        <translation>must be a list of at least one module</translation>
    </message>
    <message>
        <source>password 与 password_file 只能给出一个</source>
        <translation>give either password or password_file, not both</translation>
    </message>
    <message>
        <source>有密码时须给出用户名</source>
        <translation>a password needs a username</translation>
    </message>
    <message>
        <source>端口名不能为空</source>
        <translation>the port name must not be empty</translation>
    </message>
    <message>
        <source>“%1”不是一个端口名：设备名、socket://主机:端口 或 rfc2217://主机:端口</source>
        <translation>&apos;%1&apos; is no port name: a device, socket://HOST:PORT or rfc2217://HOST:PORT</translation>
    </message>
    <message>
        <source>“%1”不能作为主题的一级：不能为空，也不能含 /、+、# 或控制字符</source>
        <translation>&apos;%1&apos; cannot be a level of a topic: it must not be empty nor hold /, +, # or control characters</translation>
    </message>
    <message>
        <source>“%1”不能作为主题前缀：不能为空，不能含 +、# 或空的一级</source>
        <translation>&apos;%1&apos; cannot be a topic prefix: it must not be empty nor hold +, # or an empty level</translation>
    </message>
    <message>
        <source>没有可服务的对象：须给出 broker、modbus_tcp 或 share 中的至少一项</source>
        <translation>nothing to serve: give at least one of broker, modbus_tcp or share</translation>
    </message>
    <message>
        <source>不是有效的 YAML：%1</source>
        <translation>not valid YAML: %1</translation>
    </message>
    <message>
        <source>无法读取文件“%1”</source>
        <translation>cannot read the file &apos;%1&apos;</translation>
    </message>
    <message numerus="yes">
        <source>%1：配置无误（线路 %2，%n 个模块）</source>
        <translation>
            <numerusform>%1: the configuration holds (line %2, %n module)</numerusform>
            <numerusform>%1: the configuration holds (line %2, %n modules)</numerusform>
        </translation>
    </message>
    <message>
        <source>已有 %1 条命令在等待，此命令未执行</source>
        <translation>%1 commands are already waiting; this command was not carried out</translation>
    </message>
    <message>
        <source>“%1”不是主机名或 IP 地址</source>
        <translation>&apos;%1&apos; is no host name or IP address</translation>
    </message>
    <message>
        <source>这一项已在第 %1 行给出</source>
        <translation>this key was already given on line %1</translation>
    </message>
    <message>
        <source>--instance %1：只能含字母、数字、“-”、“_”和“.”</source>
        <translation>--instance %1: only letters, digits, &quot;-&quot;, &quot;_&quot; and &quot;.&quot; may be used</translation>
    </message>
    <message>
        <source>--instance 与 --config 只能用其一</source>
        <translation>--instance and --config cannot be used together</translation>
    </message>
    <message>
        <source>轮询一条线路上的 KORVEX88 模块（输入、输出、V 位、定时器、计数器、运行状态、系统参数），
把它们发布到 MQTT 代理（含 Home Assistant 自动发现），并执行发回的输出与状态命令。

选项：
  --config FILE          读取配置文件（YAML）；不带任何设置时读取 /etc/korvex88/gateway.yaml
  --instance NAME        读取 /etc/korvex88/NAME.yaml，没有此文件时读取 /etc/korvex88/gateway.yaml
                         （systemd 服务 korvex88-gateway@NAME 如此启动）
  --check-config FILE    只检查配置文件：无误时退出码 0，否则列出每个错误并以 2 退出
  --port PORT            串行口：设备（/dev/ttyUSB0）、socket://主机:端口 或 rfc2217://主机:端口
  --module ADDR:FRAMING[:RATE]
                         一个模块：地址 1-247，帧格式 rtu 或 ascii，波特率（默认 9600）；可重复
  --broker mqtt://HOST[:PORT]
                         MQTT 代理（默认端口 1883）
  --prefix P             主题前缀（默认 korvex88）
  --line NAME            线路名，主题的第二级（默认 line1）
  --poll-interval-ms MS  每轮轮询之后的间隔
  --help                 显示此帮助
  --version              显示版本

主题：PREFIX/LINE/ADDR/state（整个模块的 JSON）、.../di/1、.../do/0、.../v/1、.../timer/1、
.../counter/1、.../mode、.../available；命令：.../do/N/set、.../v/N/set（ON/OFF）、
.../mode/set（run/debug），结果在 .../result。

退出码：0 正常，2 参数或配置有误。
</source>
        <translation>Polls the KORVEX88 modules of a line (inputs, outputs, V bits, timers, counters, run state,
system parameters), publishes them to an MQTT broker (with Home Assistant discovery), and
carries out the output and state commands that come back.

Options:
  --config FILE          read a configuration file (YAML); with no settings at all,
                         /etc/korvex88/gateway.yaml is read
  --instance NAME        read /etc/korvex88/NAME.yaml, or /etc/korvex88/gateway.yaml where
                         there is none (as the systemd service korvex88-gateway@NAME starts it)
  --check-config FILE    only check a configuration file: exit status 0 when it holds, else
                         each fault listed and exit status 2
  --port PORT            the serial port: a device (/dev/ttyUSB0), socket://HOST:PORT or
                         rfc2217://HOST:PORT
  --module ADDR:FRAMING[:RATE]
                         a module: address 1-247, framing rtu or ascii, its rate (default
                         9600); may be repeated
  --broker mqtt://HOST[:PORT]
                         the MQTT broker (port 1883 unless given)
  --prefix P             the topics&apos; prefix (default korvex88)
  --line NAME            the line&apos;s name, the topics&apos; second level (default line1)
  --poll-interval-ms MS  a pause after each pass over the line
  --help                 show this help
  --version              show the version

Topics: PREFIX/LINE/ADDR/state (the whole module as JSON), .../di/1, .../do/0, .../v/1,
.../timer/1, .../counter/1, .../mode, .../available; commands: .../do/N/set, .../v/N/set
(ON/OFF), .../mode/set (run/debug), the outcome on .../result.

Exit status: 0 all well, 2 a fault in the options or the configuration.
</translation>
    </message>
    <message>
        <source>串口不可用：%1（每次请求时重试）</source>
        <translation>Serial port not available: %1 (tried again at each request)</translation>
    </message>
    <message>
        <source>串口已恢复</source>
        <translation>Serial port back</translation>
    </message>
    <message>
        <source>已连接 MQTT 代理 %1:%2</source>
        <translation>Connected to the MQTT broker %1:%2</translation>
    </message>
    <message>
        <source>与 MQTT 代理的连接断开：%1；稍后重连</source>
        <translation>Connection to the MQTT broker lost: %1; connecting again shortly</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>定时器%1</source>
        <translation>Timer %1</translation>
    </message>
    <message>
        <source>计数器%1</source>
        <translation>Counter %1</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>DI输入</source>
        <translation>DI inputs</translation>
    </message>
    <message>
        <source>DO输出</source>
        <translation>DO outputs</translation>
    </message>
    <message>
        <source>V区</source>
        <translation>V bits</translation>
    </message>
    <message>
        <source>定时器标志</source>
        <translation>Timer flags</translation>
    </message>
    <message>
        <source>计数器标志</source>
        <translation>Counter flags</translation>
    </message>
    <message>
        <source>运行/调试</source>
        <translation>Run/debug</translation>
    </message>
    <message>
        <source>定时器当前值</source>
        <translation>Timer values</translation>
    </message>
    <message>
        <source>计数器当前值</source>
        <translation>Counter values</translation>
    </message>
</context>
<context>
    <name>Link</name>
    <message>
        <source>命令队列已满，本次操作未执行</source>
        <translation>Command queue full, not done</translation>
    </message>
    <message>
        <source>模块地址无效：请输入 0 到 255 的整数</source>
        <translation>Invalid module address: enter a whole number from 0 to 255</translation>
    </message>
    <message>
        <source>模块表中没有此模块的位置，未运行</source>
        <translation>No slot for this module in the module table, not started</translation>
    </message>
    <message>
        <source>无此功能号</source>
        <translation>No such function code</translation>
    </message>
    <message>
        <source>在线：最后应答 %1</source>
        <translation>Online: last reply %1</translation>
    </message>
    <message numerus="yes">
        <source>无应答：自 %1 起连续超时 %n 次</source>
        <translation>
            <numerusform>No reply: %n time-out since %1</numerusform>
            <numerusform>No reply: %n time-outs in a row since %1</numerusform>
        </translation>
    </message>
    <message>
        <source>串口不可用：自 %1 起</source>
        <translation>Port unavailable since %1</translation>
    </message>
    <message>
        <source>模块号无效：请从列表中选择模块，或输入地址和帧格式，如 3A（ASCII）或 3R（RTU）</source>
        <translation>Invalid module: pick one from the list, or type an address and framing, e.g. 3A (ASCII) or 3R (RTU)</translation>
    </message>
    <message>
        <source>端口“%1”的类型“%2”不受支持：网络端口须写作 socket://主机:端口 或 rfc2217://主机:端口</source>
        <translation>Port &quot;%1&quot;: type &quot;%2&quot; not supported: write a network port as socket://host:port or rfc2217://host:port</translation>
    </message>
    <message>
        <source>端口“%1”的主机无效：须为主机名、IPv4 地址或方括号中的 IPv6 地址，如 rfc2217://[::1]:4001</source>
        <translation>Port &quot;%1&quot;: invalid host: give a host name, an IPv4 address or an IPv6 address in brackets, e.g. rfc2217://[::1]:4001</translation>
    </message>
    <message>
        <source>端口“%1”的端口号无效：须在主机之后写“:端口号”，端口号为 1 到 65535 的整数</source>
        <translation>Port &quot;%1&quot;: invalid port number: write &quot;:port&quot; after the host, a whole number from 1 to 65535</translation>
    </message>
    <message>
        <source>无法连接 %1：找不到主机“%2”</source>
        <translation>Cannot connect to %1: host &quot;%2&quot; not found</translation>
    </message>
    <message>
        <source>无法连接 %1：连接被拒绝（该端口上没有串口服务器在监听）</source>
        <translation>Cannot connect to %1: connection refused (no serial server listening on that port)</translation>
    </message>
    <message>
        <source>无法连接 %1：%2 秒内未能建立连接</source>
        <translation>Cannot connect to %1: no connection within %2 s</translation>
    </message>
    <message>
        <source>无法连接 %1：%2</source>
        <translation>Cannot connect to %1: %2</translation>
    </message>
    <message>
        <source>与 %1 的连接已断开；下一条命令将重新连接</source>
        <translation>Connection to %1 lost; the next command reconnects</translation>
    </message>
    <message>
        <source>%1 未连接，无法发送</source>
        <translation>%1 not connected, cannot send</translation>
    </message>
    <message>
        <source>已连接 %1，网络往返 %2 毫秒（应答超时相应延长）</source>
        <translation>Connected to %1, network round trip %2 ms (reply time-out extended to match)</translation>
    </message>
    <message>
        <source>%1 在 %2 秒内未完成 RFC 2217 协商，已断开：服务器接受了连接却不应答</source>
        <translation>%1 did not complete RFC 2217 negotiation within %2 s, disconnected: the server accepted the connection but does not answer</translation>
    </message>
    <message>
        <source>%1 拒绝二进制传输，无法原样传送帧，已断开</source>
        <translation>%1 refuses binary transmission, frames cannot pass unchanged; disconnected</translation>
    </message>
    <message>
        <source>%1 不支持 RFC 2217 串口控制，无法设置线路速率：按 socket:// 通讯，服务器端口须已是 %2 bit/s</source>
        <translation>%1 does not support RFC 2217 port control, cannot set the line rate: talking as socket://, the server&apos;s port must already be at %2 bit/s</translation>
    </message>
    <message>
        <source>%1 不支持 RFC 2217 串口控制，无法把线路速率改为 %2 bit/s（连接按 %3 bit/s 通讯）</source>
        <translation>%1 does not support RFC 2217 port control, cannot change the line rate to %2 bit/s (the connection runs at %3 bit/s)</translation>
    </message>
    <message>
        <source>%1 在 %3 秒内未确认线路设置“%2”，已断开</source>
        <translation>%1 did not confirm line settings &quot;%2&quot; within %3 s, disconnected</translation>
    </message>
    <message>
        <source>%1 未接受线路设置“%2”（服务器端口设为“%3”），已断开</source>
        <translation>%1 did not accept line settings &quot;%2&quot; (server port set to &quot;%3&quot;), disconnected</translation>
    </message>
    <message>
        <source>%1 不接受线路设置“%2”：格式应为“速率,N,8,1”</source>
        <translation>%1 does not take line settings &quot;%2&quot;: the form is &quot;rate,N,8,1&quot;</translation>
    </message>
    <message>
        <source>socket:// 端口的线路速率由服务器设定，本工具无法更改：只按当前速率 %1 扫描</source>
        <translation>A socket:// port&apos;s line rate is set by the server and cannot be changed here: scanning at the current rate %1 only</translation>
    </message>
    <message>
        <source>--rate all 不适用于 socket:// 端口：线路速率由服务器设定，请用 --rate 给出服务器端口的速率，或改用 rfc2217://</source>
        <translation>--rate all does not apply to a socket:// port: the server sets the line rate; give the server port&apos;s rate with --rate, or use rfc2217://</translation>
    </message>
    <message>
        <source>--new-rate 不适用于 socket:// 端口：线路速率由服务器设定，模块改到新速率后无法再经此端口访问；请改用 rfc2217://</source>
        <translation>--new-rate does not apply to a socket:// port: the server sets the line rate, so the module could not be reached through this port at its new rate; use rfc2217://</translation>
    </message>
    <message>
        <source>--port：%1</source>
        <translation>--port: %1</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>模块地址 %1 超出范围 0-255，未发送</source>
        <translation>Module address %1 out of range 0-255, not sent</translation>
    </message>
    <message>
        <source>取设备标识信息</source>
        <translation>Reading device identity</translation>
    </message>
    <message>
        <source>取定时器当前值</source>
        <translation>Reading timer values</translation>
    </message>
    <message>
        <source>取计数器当前值</source>
        <translation>Reading counter values</translation>
    </message>
    <message>
        <source>取定时器位状态</source>
        <translation>Reading timer flags</translation>
    </message>
    <message>
        <source>取计数器位状态</source>
        <translation>Reading counter flags</translation>
    </message>
    <message>
        <source>取位变量当前值</source>
        <translation>Reading bit values</translation>
    </message>
    <message>
        <source>取模块运行状态</source>
        <translation>Reading run state</translation>
    </message>
    <message>
        <source>取系统信息</source>
        <translation>Reading system information</translation>
    </message>
    <message>
        <source>设置开关量输出为ON</source>
        <translation>Setting output ON</translation>
    </message>
    <message>
        <source>设置开关量输出为OFF</source>
        <translation>Setting output OFF</translation>
    </message>
    <message>
        <source>设置中间变量输出为ON</source>
        <translation>Setting V bit ON</translation>
    </message>
    <message>
        <source>设置中间变量输出为OFF</source>
        <translation>Setting V bit OFF</translation>
    </message>
    <message>
        <source>与 %1 的连接已断开</source>
        <translation>The connection to %1 was lost</translation>
    </message>
    <message>
        <source>%1 不再接收本工具发出的数据（待发送的已超过 %2 KiB），已断开</source>
        <translation>%1 no longer takes what the tool sends (more than %2 KiB waiting to be sent), disconnected</translation>
    </message>
    <message>
        <source>%1 接连发来 %3 条 Telnet 选项请求，却不接收本工具对它们的应答（待发送的已超过 %2 KiB），已断开</source>
        <translation>%1 sent %3 Telnet option requests in a row but takes none of the answers (more than %2 KiB waiting to be sent), disconnected</translation>
    </message>
    <message>
        <source>%1 在 %2 秒内未回答 RFC 2217 串口控制选项（COM-PORT-OPTION）的请求，已断开：服务器同意了二进制传输，但对串口控制不置可否</source>
        <translation>%1 did not answer the request for the RFC 2217 com port option (COM-PORT-OPTION) within %2 s, disconnected: the server agreed to binary transmission but neither accepted nor refused com port control</translation>
    </message>
    <message>
        <source>%1 在 %2 秒内接连发来 %3 条 Telnet 选项请求，却未完成 RFC 2217 协商，已断开</source>
        <translation>%1 sent %3 Telnet option requests within %2 s but did not complete RFC 2217 negotiation, disconnected</translation>
    </message>
    <message>
        <source>%1 在 %2 秒内未回答二进制传输的请求，未完成 RFC 2217 协商，已断开</source>
        <translation>%1 did not answer the request for binary transmission within %2 s and did not complete RFC 2217 negotiation, disconnected</translation>
    </message>
    <message>
        <source>线路由总线总览轮询：点击运行收回</source>
        <translation>Line polled by the line overview: Run takes it back</translation>
    </message>
</context>
<context>
    <name>Listen</name>
    <message>
        <source>已应答，%1 ms</source>
        <translation>answered, %1 ms</translation>
    </message>
    <message>
        <source>异常应答，%1 ms</source>
        <translation>exception reply, %1 ms</translation>
    </message>
    <message>
        <source>超时，无应答</source>
        <translation>timed out, no reply</translation>
    </message>
    <message>
        <source>应答校验失败</source>
        <translation>the reply failed its check</translation>
    </message>
    <message>
        <source>广播，无需应答</source>
        <translation>broadcast, no reply due</translation>
    </message>
    <message>
        <source>没有对应的请求</source>
        <translation>no request to match</translation>
    </message>
    <message>
        <source>旁听结束时仍在等待应答</source>
        <translation>still waiting for its reply when the listening ended</translation>
    </message>
    <message>
        <source>无法识别</source>
        <translation>unrecognised</translation>
    </message>
    <message>
        <source>请求 %1 · 应答 %2（异常 %3）· 超时 %4 · 校验失败 %5 · 无对应请求 %6 · 广播 %7</source>
        <translation>requests %1 · replies %2 (exceptions %3) · time-outs %4 · failed checks %5 · unmatched replies %6 · broadcasts %7</translation>
    </message>
    <message>
        <source> · 应答时间 最短 %1 / 平均 %2 / 最长 %3 ms（p99 %4 ms）</source>
        <translation> · reply time min %1 / mean %2 / max %3 ms (p99 %4 ms)</translation>
    </message>
    <message>
        <source>正在寻找线路的波特率：先听 %1 bit/s</source>
        <translation>finding the line&apos;s rate: listening at %1 bit/s first</translation>
    </message>
    <message>
        <source>正在旁听 %1，%2 bit/s：本程序不向线路发送任何字节</source>
        <translation>listening to %1 at %2 bit/s: this program sends no byte to the line</translation>
    </message>
    <message>
        <source>%1  %2  %3  地址 %4  功能 %5  %6  [%7]
    %8</source>
        <translation>%1  %2  %3  address %4  function %5  %6  [%7]
    %8</translation>
    </message>
    <message>
        <source>请求</source>
        <translation>request</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>%1  无法识别  %2 字节：%3</source>
        <translation>%1  unrecognised  %2 bytes: %3</translation>
    </message>
    <message>
        <source>改听 %1 bit/s</source>
        <translation>now listening at %1 bit/s</translation>
    </message>
    <message>
        <source>各波特率下线路都没有数据：再试一轮</source>
        <translation>the line carried no data at any rate: trying them all again</translation>
    </message>
    <message>
        <source>各波特率下都没有听到足够的完整帧：再试一轮</source>
        <translation>no rate gave enough whole frames: trying them all again</translation>
    </message>
    <message>
        <source>线路的波特率为 %1 bit/s：%2 帧校验正确，%3 字节无法识别（%4% 的字节成帧）</source>
        <translation>the line runs at %1 bit/s: %2 frames passed their checks, %3 bytes unrecognised (%4% of the bytes made frames)</translation>
    </message>
    <message>
        <source>地址 %1（%2）：%3</source>
        <translation>address %1 (%2): %3</translation>
    </message>
    <message>
        <source>整条线路：%1 · 无法识别的字节 %2</source>
        <translation>the whole line: %1 · unrecognised bytes %2</translation>
    </message>
    <message>
        <source>地址 %1（%2）听到的映像：%3</source>
        <translation>address %1 (%2), the image as heard: %3</translation>
    </message>
</context>
<context>
    <name>LogicView</name>
    <message>
        <source>尚无记录：选择模块并点击“运行”开始轮询后，这里逐行显示各输入、输出和标志位的变化。</source>
        <translation>Nothing recorded yet: pick a module and click Run to poll it; each input, output and flag then shows here, a row each.</translation>
    </message>
    <message>
        <source>运行 → 调试</source>
        <translation>run → debug</translation>
    </message>
    <message>
        <source>调试 → 运行</source>
        <translation>debug → run</translation>
    </message>
    <message>
        <source>0 → 1（上升沿）</source>
        <translation>0 → 1 (rising edge)</translation>
    </message>
    <message>
        <source>1 → 0（下降沿）</source>
        <translation>1 → 0 (falling edge)</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&#x3000;%2</source>
        <comment>a row&apos;s name, then which way its edge went</comment>
        <translation>&lt;b&gt;%1&lt;/b&gt;  %2</translation>
    </message>
    <message>
        <source>读到于 %1（上次读取 %2）</source>
        <translation>read at %1 (read before at %2)</translation>
    </message>
    <message>
        <source>此前保持 %1</source>
        <translation>held %1 before</translation>
    </message>
    <message>
        <source>此前自记录开始至少保持 %1</source>
        <translation>held at least %1 before, since recording began</translation>
    </message>
    <message>
        <source>此后保持 %1</source>
        <translation>held %1 after</translation>
    </message>
    <message>
        <source>此后至今 %1</source>
        <translation>held %1 after, until now</translation>
    </message>
</context>
<context>
    <name>Meaning</name>
    <message>
        <source>位 %1</source>
        <translation>bit %1</translation>
    </message>
    <message>
        <source>值 %1</source>
        <translation>value %1</translation>
    </message>
    <message>
        <source>序号 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4</source>
        <translation>address %1, baud rate %2, serial no. %3, made %4</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>请求不完整</source>
        <translation>Incomplete request</translation>
    </message>
    <message>
        <source>读设备标识</source>
        <translation>Read device identity</translation>
    </message>
    <message>
        <source>读定时器标志</source>
        <translation>Read timer flags</translation>
    </message>
    <message>
        <source>读计数器标志</source>
        <translation>Read counter flags</translation>
    </message>
    <message>
        <source>读定时器值</source>
        <translation>Read timer values</translation>
    </message>
    <message>
        <source>读计数器值</source>
        <translation>Read counter values</translation>
    </message>
    <message>
        <source>读运行状态</source>
        <translation>Read run state</translation>
    </message>
    <message>
        <source>读系统参数</source>
        <translation>Read system parameters</translation>
    </message>
    <message>
        <source>读 DI/DO/V 映像</source>
        <translation>Read DI/DO/V image</translation>
    </message>
    <message>
        <source>读位，起始 %1，数量 %2</source>
        <translation>Read bits: start %1, count %2</translation>
    </message>
    <message>
        <source>读寄存器，起始 %1，数量 %2</source>
        <translation>Read registers: start %1, count %2</translation>
    </message>
    <message>
        <source>%1 置 %2</source>
        <translation>Set %1 to %2</translation>
    </message>
    <message>
        <source>切换为调试状态</source>
        <translation>Switch to debug state</translation>
    </message>
    <message>
        <source>切换为运行状态</source>
        <translation>Switch to run state</translation>
    </message>
    <message>
        <source>写站号 %1</source>
        <translation>Write station address %1</translation>
    </message>
    <message>
        <source>写波特率 %1</source>
        <translation>Write baud rate %1</translation>
    </message>
    <message>
        <source>写寄存器 %1 = %2</source>
        <translation>Write register %1 = %2</translation>
    </message>
    <message>
        <source>写多个寄存器，起始 %1</source>
        <translation>Write registers: start %1</translation>
    </message>
    <message>
        <source>写系统参数：%1，调试状态</source>
        <translation>Write system parameters: %1, debug state</translation>
    </message>
    <message>
        <source>写系统参数：%1，运行状态</source>
        <translation>Write system parameters: %1, run state</translation>
    </message>
    <message>
        <source>写系统参数：%1，调试状态（参数块 CRC 错误）</source>
        <translation>Write system parameters: %1, debug state (block CRC wrong)</translation>
    </message>
    <message>
        <source>写系统参数：%1，运行状态（参数块 CRC 错误）</source>
        <translation>Write system parameters: %1, run state (block CRC wrong)</translation>
    </message>
    <message>
        <source>功能码 %1</source>
        <translation>Function code %1</translation>
    </message>
    <message>
        <source>读位应答，起始 %1，字节数 %2</source>
        <translation>Read bits reply: start %1, byte count %2</translation>
    </message>
    <message>
        <source>定时器标志置位：%1</source>
        <translation>Timer flags set: %1</translation>
    </message>
    <message>
        <source>计数器标志置位：%1</source>
        <translation>Counter flags set: %1</translation>
    </message>
    <message>
        <source>定时器值：%1</source>
        <translation>Timer values: %1</translation>
    </message>
    <message>
        <source>计数器值：%1</source>
        <translation>Counter values: %1</translation>
    </message>
    <message>
        <source>系统参数：调试状态，%1</source>
        <translation>System parameters: debug state, %1</translation>
    </message>
    <message>
        <source>系统参数：运行状态，%1</source>
        <translation>System parameters: run state, %1</translation>
    </message>
    <message>
        <source>调试状态</source>
        <translation>Debug state</translation>
    </message>
    <message>
        <source>运行状态</source>
        <translation>Run state</translation>
    </message>
    <message>
        <source>字节数 %1，既非运行状态也非系统参数</source>
        <translation>Byte count %1: neither run state nor system parameters</translation>
    </message>
    <message>
        <source>输入 %1；输出 %2；V 区 %3</source>
        <translation>Inputs %1; outputs %2; V %3</translation>
    </message>
    <message>
        <source>读寄存器应答，起始 %1，字节数 %2</source>
        <translation>Read registers reply: start %1, byte count %2</translation>
    </message>
    <message>
        <source>异常应答，功能码 %1，代码 %2（%3）</source>
        <translation>Exception reply: function %1, code %2 (%3)</translation>
    </message>
    <message>
        <source>应答功能码 %1 与请求的功能码 %2 不符</source>
        <translation>Reply function %1 does not match request function %2</translation>
    </message>
    <message>
        <source>读位应答，字节数 %1</source>
        <translation>Read bits reply: byte count %1</translation>
    </message>
    <message>
        <source>读寄存器应答，字节数 %1</source>
        <translation>Read registers reply: byte count %1</translation>
    </message>
    <message>
        <source>%1 已置 %2</source>
        <translation>%1 set to %2</translation>
    </message>
    <message>
        <source>写位成功</source>
        <translation>Bit written</translation>
    </message>
    <message>
        <source>已切换为调试状态</source>
        <translation>Switched to debug state</translation>
    </message>
    <message>
        <source>已切换为运行状态</source>
        <translation>Switched to run state</translation>
    </message>
    <message>
        <source>站号已写为 %1</source>
        <translation>Station address set to %1</translation>
    </message>
    <message>
        <source>波特率已写为 %1</source>
        <translation>Baud rate set to %1</translation>
    </message>
    <message>
        <source>写寄存器成功</source>
        <translation>Register written</translation>
    </message>
    <message>
        <source>写系统参数成功</source>
        <translation>System parameters written</translation>
    </message>
    <message>
        <source>设备标识 %1，版本 %2</source>
        <translation>Device identity %1, version %2</translation>
    </message>
    <message>
        <source>未知功能码 %1</source>
        <translation>Unknown function code %1</translation>
    </message>
    <message>
        <source>LRC 校验错误</source>
        <translation>LRC check failed</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC check failed</translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符</source>
        <translation>
            <numerusform>Incomplete reply: %n character received</numerusform>
            <numerusform>Incomplete reply: %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节</source>
        <translation>
            <numerusform>Incomplete reply: %n byte received</numerusform>
            <numerusform>Incomplete reply: %n bytes received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符，应为 %1</source>
        <translation>
            <numerusform>Incomplete reply: %n character received, %1 expected</numerusform>
            <numerusform>Incomplete reply: %n characters received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节，应为 %1</source>
        <translation>
            <numerusform>Incomplete reply: %n byte received, %1 expected</numerusform>
            <numerusform>Incomplete reply: %n bytes received, %1 expected</numerusform>
        </translation>
    </message>
    <message>
        <source>超时，无应答</source>
        <translation>Timed out, no reply</translation>
    </message>
    <message>
        <source>没有收到数据</source>
        <translation>No data received</translation>
    </message>
    <message numerus="yes">
        <source>应答数据太短：%n 字节，需 %1 字节</source>
        <translation>
            <numerusform>Reply too short: %n byte, %1 needed</numerusform>
            <numerusform>Reply too short: %n bytes, %1 needed</numerusform>
        </translation>
    </message>
    <message>
        <source>%1（来自站号 %2）</source>
        <translation>%1 (from station %2)</translation>
    </message>
    <message numerus="yes">
        <source>超时，收到 %n 个字符：%1</source>
        <translation>
            <numerusform>Timed out, %n character received: %1</numerusform>
            <numerusform>Timed out, %n characters received: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>超时，收到 %n 字节：%1</source>
        <translation>
            <numerusform>Timed out, %n byte received: %1</numerusform>
            <numerusform>Timed out, %n bytes received: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>串口断开或无法打开：%1</source>
        <translation>Port lost or cannot be opened: %1</translation>
    </message>
    <message>
        <source>串口已重新打开</source>
        <translation>Port reopened</translation>
    </message>
    <message>
        <source>请求帧校验错误</source>
        <translation>Request frame check failed</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>Illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>Illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>Illegal data value</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>Slave device failure</translation>
    </message>
    <message>
        <source>已确认，处理中</source>
        <translation>Acknowledged, processing</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>Slave device busy</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>Memory parity error</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>Gateway path unavailable</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>Gateway target device did not respond</translation>
    </message>
    <message>
        <source>未知代码</source>
        <translation>Unknown code</translation>
    </message>
</context>
<context>
    <name>MenuBar</name>
    <message>
        <source>KORVEX88 用户设置软件
版本 %1

Qt %2（运行于 Qt %3）

按 MIT 许可证发布。</source>
        <translation>KORVEX88 Setup
Version %1

Qt %2 (running on Qt %3)

Released under the MIT licence.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>Overview</name>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>Framing</translation>
    </message>
    <message>
        <source>速率</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>标识</source>
        <translation>Identity</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>输入 1-23</source>
        <translation>Inputs 1-23</translation>
    </message>
    <message>
        <source>输出 1-12</source>
        <translation>Outputs 1-12</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Replies</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Time-outs</translation>
    </message>
    <message>
        <source>校验错</source>
        <translation>Bad checks</translation>
    </message>
    <message>
        <source>最近 ms</source>
        <translation>Last ms</translation>
    </message>
    <message>
        <source>平均 ms</source>
        <translation>Mean ms</translation>
    </message>
    <message>
        <source>最大 ms</source>
        <translation>Max ms</translation>
    </message>
    <message>
        <source>距上次应答 s</source>
        <translation>Since reply s</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>Debug</translation>
    </message>
</context>
<context>
    <name>OverviewModel</name>
    <message>
        <source>右键单击表头可隐藏或显示列</source>
        <translation>Right-click the header to hide or show columns</translation>
    </message>
</context>
<context>
    <name>OverviewWindow</name>
    <message>
        <source>总线总览</source>
        <translation>Line overview</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>统计清零</source>
        <translation>Reset figures</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>添加模块：</source>
        <translation>Add module:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除所选</source>
        <translation>Remove selected</translation>
    </message>
    <message>
        <source>%1 · 周期 %2 ms</source>
        <translation>%1 · pass %2 ms</translation>
    </message>
    <message>
        <source>导出总线总览</source>
        <translation>Export line overview</translation>
    </message>
    <message>
        <source>总线总览-%1.csv</source>
        <translation>line-overview-%1.csv</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>总线上还没有模块：先在主窗口用“扫描模块”或“工具 &gt; 全面扫描”找到模块，或在上面输入地址、帧格式和速率后点“添加”。</source>
        <translation>No modules on the line yet: find them with “Scan” or “Tools &gt; Wide Scan” in the main window, or enter an address, framing and rate above and click “Add”.</translation>
    </message>
</context>
<context>
    <name>Params</name>
    <message>
        <source>地址无效：请输入 1 到 255 的整数，参数未修改</source>
        <translation>Invalid address: enter a whole number from 1 to 255; parameters not changed</translation>
    </message>
    <message>
        <source>系列号无效：请输入 0 到 4294967295 的整数，参数未修改</source>
        <translation>Invalid serial number: enter a whole number from 0 to 4294967295; parameters not changed</translation>
    </message>
    <message>
        <source>波特率无效：请从列表中选择一个波特率，参数未修改</source>
        <translation>Invalid baud rate: pick a rate from the list; parameters not changed</translation>
    </message>
    <message>
        <source>系统信息应答不完整</source>
        <translation>System information reply incomplete</translation>
    </message>
    <message>
        <source>准备修改系统参数中吗？</source>
        <translation>Write the system parameters?</translation>
    </message>
    <message>
        <source>确认窗口</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>修改模块参数</source>
        <translation>Write parameters</translation>
    </message>
    <message>
        <source>序号 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>将写入：
地址：%1
波特率：%2
系列号：%3
制造日期：%4-%5-%6
制造时间：%7:%8:%9（点击时电脑时钟的时间，不是“制造时间”框中的值）</source>
        <translation>To be written:
Address: %1
Baud rate: %2
Serial number: %3
Date made: %4-%5-%6
Time made: %7:%8:%9 (the computer clock at the click, not the value in the &quot;Made at&quot; box)</translation>
    </message>
    <message>
        <source>取系统信息成功</source>
        <translation>System information read</translation>
    </message>
    <message>
        <source>修改模块参数失败：写入命令未能发出（%1）</source>
        <translation>Parameter write failed: the write command could not be sent (%1)</translation>
    </message>
    <message>
        <source>修改模块参数失败：模块 %1 无应答，参数可能未写入</source>
        <translation>Parameter write failed: module %1 did not reply; the parameters may not be written</translation>
    </message>
    <message>
        <source>修改模块参数失败：模块 %1 的应答校验错误，参数可能未写入</source>
        <translation>Parameter write failed: module %1&apos;s reply failed its check; the parameters may not be written</translation>
    </message>
    <message>
        <source>修改模块参数失败：模块 %1 拒绝写入，异常代码 %2（%3）</source>
        <translation>Parameter write failed: module %1 refused the write, exception code %2 (%3)</translation>
    </message>
    <message>
        <source>修改模块参数成功：模块 %1 已于 %2:%3:%4 确认写入</source>
        <translation>Parameters written: module %1 confirmed the write at %2:%3:%4</translation>
    </message>
    <message>
        <source>修改模块参数失败：模块 %1 的应答不是写入确认，参数可能未写入</source>
        <translation>Parameter write failed: module %1&apos;s reply is no write confirmation; the parameters may not be written</translation>
    </message>
</context>
<context>
    <name>Poll</name>
    <message>
        <source>地址 %1 不是本线路的模块</source>
        <translation>Address %1 is no module of this line</translation>
    </message>
    <message>
        <source>模块没有此输出</source>
        <translation>The module has no such output</translation>
    </message>
    <message>
        <source>模块 %1 无应答，未写入</source>
        <translation>Module %1 does not answer; nothing written</translation>
    </message>
    <message>
        <source>命令队列已满，未写入</source>
        <translation>The command queue is full; nothing written</translation>
    </message>
    <message>
        <source>模块拒绝：异常代码 %1</source>
        <translation>Refused by the module: exception code %1</translation>
    </message>
    <message>
        <source>无应答（超时）</source>
        <translation>No reply (time-out)</translation>
    </message>
    <message>
        <source>应答与请求不符</source>
        <translation>The reply does not answer the request</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Options:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Arguments:</translation>
    </message>
</context>
<context>
    <name>QtSerialPort</name>
    <message>
        <source>格式应为“速率,N,8,1”</source>
        <translation>the form is &quot;rate,N,8,1&quot;</translation>
    </message>
    <message>
        <source>速率“%1”不是有效的波特率</source>
        <translation>rate &quot;%1&quot; is no valid baud rate</translation>
    </message>
    <message>
        <source>校验方式“%1”无效</source>
        <translation>parity &quot;%1&quot; is not valid</translation>
    </message>
    <message>
        <source>数据位“%1”无效</source>
        <translation>data bits &quot;%1&quot; are not valid</translation>
    </message>
    <message>
        <source>停止位“%1”无效</source>
        <translation>stop bits &quot;%1&quot; are not valid</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>权限不足，当前用户须属于 dialout 组（sudo usermod -aG dialout $USER，然后重新登录）</source>
        <translation>permission denied: the user must be in the dialout group (sudo usermod -aG dialout $USER, then log in again)</translation>
    </message>
    <message>
        <source>设备已被其他程序占用或无权访问（%1）</source>
        <translation>the device is in use by another program or not accessible (%1)</translation>
    </message>
    <message>
        <source>串口号 %1 不在 1 到 4 之间，无法打开</source>
        <translation>Port %1 is not 1 to 4 and cannot be opened</translation>
    </message>
    <message>
        <source>未指定串口：请在端口列表中选择或输入设备名</source>
        <translation>No port given: pick one from the port list or type a device name</translation>
    </message>
    <message>
        <source>串口 %1 不接受线路设置“%2”：%3</source>
        <translation>Port %1 does not take the line settings &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>Port %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>串口 %1 未打开，无法发送</source>
        <translation>Port %1 is not open: nothing sent</translation>
    </message>
    <message>
        <source>向串口 %1 发送失败：%2</source>
        <translation>Sending to port %1 failed: %2</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>the device was disconnected</translation>
    </message>
    <message>
        <source>读取失败，设备可能已断开</source>
        <translation>a read failed, the device may be disconnected</translation>
    </message>
    <message>
        <source>写入失败，设备可能已断开</source>
        <translation>a write failed, the device may be disconnected</translation>
    </message>
    <message>
        <source>串口 %1 %2，已关闭；下一条命令将重新打开</source>
        <translation>Port %1: %2; closed, the next command opens it again</translation>
    </message>
    <message>
        <source>串口 %1 %2，已关闭</source>
        <translation>Port %1: %2; closed</translation>
    </message>
</context>
<context>
    <name>Scan</name>
    <message>
        <source>未扫描：波特率须为 1200、2400、4800、9600、19200 或 38400</source>
        <translation>Not scanned: the baud rate must be 1200, 2400, 4800, 9600, 19200 or 38400</translation>
    </message>
    <message>
        <source>找到模块地址为:%1</source>
        <translation>Module found at address %1</translation>
    </message>
    <message>
        <source>模块列表已满（510 个），扫描停止，其后的模块未列出</source>
        <translation>Module list full (510), scan stopped; later modules not listed</translation>
    </message>
    <message numerus="yes">
        <source>正在探测：地址 %1，%2，%3 bit/s（速率 %4/%5）；已找到 %n 个模块；剩余约 %6</source>
        <translation>
            <numerusform>Probing address %1, %2, %3 bit/s (rate %4 of %5); %n module found; about %6 left</numerusform>
            <numerusform>Probing address %1, %2, %3 bit/s (rate %4 of %5); %n modules found; about %6 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在扫描：%1 bit/s（速率 %2/%3）；已找到 %n 个模块；剩余约 %4</source>
        <translation>
            <numerusform>Scanning at %1 bit/s (rate %2 of %3); %n module found; about %4 left</numerusform>
            <numerusform>Scanning at %1 bit/s (rate %2 of %3); %n modules found; about %4 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在探测：地址 %1，%2，%3 bit/s；已找到 %n 个模块；剩余约 %4</source>
        <translation>
            <numerusform>Probing address %1, %2, %3 bit/s; %n module found; about %4 left</numerusform>
            <numerusform>Probing address %1, %2, %3 bit/s; %n modules found; about %4 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在扫描：%1 bit/s；已找到 %n 个模块；剩余约 %2</source>
        <translation>
            <numerusform>Scanning at %1 bit/s; %n module found; about %2 left</numerusform>
            <numerusform>Scanning at %1 bit/s; %n modules found; about %2 left</numerusform>
        </translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1分%2秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1小时%2分%3秒</source>
        <translation>%1 h %2 min %3 s</translation>
    </message>
    <message numerus="yes">
        <source>扫描结束：找到 %n 个模块，用时 %1</source>
        <translation>
            <numerusform>Scan finished: %n module found in %1</numerusform>
            <numerusform>Scan finished: %n modules found in %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>扫描已停止：找到 %n 个模块，用时 %1</source>
        <translation>
            <numerusform>Scan stopped: %n module found in %1</numerusform>
            <numerusform>Scan stopped: %n modules found in %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>模块列表已满，扫描停止：找到 %n 个模块，用时 %1</source>
        <translation>
            <numerusform>Module list full, scan stopped: %n module found in %1</numerusform>
            <numerusform>Module list full, scan stopped: %n modules found in %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>扫描已停止：%1；找到 %n 个模块，用时 %2</source>
        <translation>
            <numerusform>Scan stopped: %1; %n module found in %2</numerusform>
            <numerusform>Scan stopped: %1; %n modules found in %2</numerusform>
        </translation>
    </message>
    <message>
        <source>未扫描：请选择地址范围（1 到 255）、至少一种帧格式和一种波特率</source>
        <translation>Not scanned: choose an address range (1 to 255), at least one framing and one baud rate</translation>
    </message>
</context>
<context>
    <name>ScanExport</name>
    <message>
        <source>导出扫描结果</source>
        <translation>Export Scan Results</translation>
    </message>
    <message>
        <source>还没有扫描到模块：请先扫描模块或全面扫描。</source>
        <translation>No module found yet: scan or run a wide scan first.</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>%1年%2月%3日    %4:%5:%6</source>
        <translation>%1-%2-%3    %4:%5:%6</translation>
    </message>
</context>
<context>
    <name>Stats</name>
    <message>
        <source>请求 %1 · 应答 0 · 超时 %2 · 校验错 %3</source>
        <translation>Requests %1 · replies 0 · time-outs %2 · bad checks %3</translation>
    </message>
    <message>
        <source>请求 %1 · 应答 %2 · 超时 %3 · 校验错 %4 · 应答时间 %5/%6/%7 ms (p99 %8)</source>
        <translation>Requests %1 · replies %2 · time-outs %3 · bad checks %4 · reply time %5/%6/%7 ms (p99 %8)</translation>
    </message>
    <message>
        <source>统计：%1</source>
        <translation>Figures: %1</translation>
    </message>
    <message>
        <source>总线：%1</source>
        <translation>Line: %1</translation>
    </message>
    <message>
        <source>站 %1：%2</source>
        <translation>Station %1: %2</translation>
    </message>
    <message>
        <source> · 错应答 %1（他站、迟到或不符）</source>
        <translation> · wrong replies %1 (other station, late or mismatched)</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>单击查看最近的消息</source>
        <translation>Click to see the latest messages</translation>
    </message>
    <message>
        <source>最近的消息</source>
        <translation>Latest messages</translation>
    </message>
    <message>
        <source>还没有消息</source>
        <translation>No messages yet</translation>
    </message>
</context>
<context>
    <name>ToolSettings</name>
    <message>
        <source>无法保存设置：%1 写入失败，原来的设置未改动</source>
        <translation>Settings not saved: writing %1 failed, the old settings stand</translation>
    </message>
</context>
<context>
    <name>ToolWindow</name>
    <message>
        <source>选择扫描到的模块；或输入地址和帧格式后点“运行”，如 3A（ASCII）、3R（RTU）</source>
        <translation>Pick a module the scan found, or type an address and framing and click Run: 3A (ASCII), 3R (RTU)</translation>
    </message>
    <message>
        <source>接收事件次数（自程序启动起，含校验错的应答）</source>
        <translation>Receive events (since the program started, replies that failed their check included)</translation>
    </message>
    <message>
        <source>应答超时次数（自上次点“运行”起）</source>
        <translation>Reply time-outs (since “Run” was last clicked)</translation>
    </message>
</context>
<context>
    <name>Traffic</name>
    <message>
        <source>文件夹不存在</source>
        <translation>folder does not exist</translation>
    </message>
    <message>
        <source>路径中有一项不是文件夹</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>权限不足</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>I/O error</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>读取端已关闭</source>
        <translation>the reader has closed</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 无法打开：%2，已停止记录</source>
        <translation>Traffic log %1 cannot be opened: %2; logging stopped</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 已被删除，已停止记录</source>
        <translation>Traffic log %1 was deleted; logging stopped</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 无法写入：%2，已停止记录</source>
        <translation>Traffic log %1 cannot be written: %2; logging stopped</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Tx</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Rx</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>正确</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>CRC 错误</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>LRC 错误</source>
        <translation>LRC error</translation>
    </message>
    <message>
        <source>太短</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Dir</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Addr</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation>Delay(ms)</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
</context>
<context>
    <name>TrafficWindow</name>
    <message>
        <source>通讯记录</source>
        <translation>Traffic Log</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>只看错误</source>
        <translation>Errors only</translation>
    </message>
    <message>
        <source>隐藏扫描</source>
        <translation>Hide scans</translation>
    </message>
    <message>
        <source>不显示扫描模块的探测请求、应答和超时，只看轮询</source>
        <translation>Hide the scans&apos; probes, replies and time-outs: the polling only</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 条</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，显示 %n 条</source>
        <translation>
            <numerusform>, %n shown</numerusform>
            <numerusform>, %n shown</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，已丢弃最早的 %n 条</source>
        <translation>
            <numerusform>, the oldest %n dropped</numerusform>
            <numerusform>, the oldest %n dropped</numerusform>
        </translation>
    </message>
    <message>
        <source>；已暂停，新记录在继续后显示</source>
        <translation>; paused, new entries show on Resume</translation>
    </message>
    <message>
        <source>；记录文件 %1</source>
        <translation>; log file %1</translation>
    </message>
    <message>
        <source>；%1</source>
        <comment>the log file&apos;s failure, after the counts</comment>
        <translation>; %1</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>保存通讯记录</source>
        <translation>Save Traffic</translation>
    </message>
</context>
<context>
    <name>TrendWindow</name>
    <message>
        <source>10 秒</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>1 分钟</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>2 分钟</source>
        <translation>2 min</translation>
    </message>
    <message>
        <source>10 分钟</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>1 小时</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>24 小时</source>
        <translation>24 h</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>趋势图</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>最新</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>回到最新读取并跟随（End）</source>
        <translation>Back to the latest read and follow it (End)</translation>
    </message>
    <message>
        <source> 时间范围 </source>
        <translation> Span </translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>保存图片…</source>
        <translation>Save Picture…</translation>
    </message>
    <message>
        <source>全部记录…</source>
        <translation>Everything…</translation>
    </message>
    <message>
        <source>显示的时间段…</source>
        <translation>Span Shown…</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>显示的行</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>滚轮缩放，拖动平移；指针处显示时间和各行的值，停在跳变处显示它的时间。</source>
        <translation>Wheel zooms, dragging pans; the pointer shows the time and each row&apos;s value, and an edge&apos;s time when it rests on one.</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停跟随最新读取（空格）；记录照常进行</source>
        <translation>Stop following the latest read (Space); recording goes on</translation>
    </message>
    <message>
        <source>继续跟随最新读取（空格）</source>
        <translation>Follow the latest read again (Space)</translation>
    </message>
    <message>
        <source>状态（1 = 调试）</source>
        <translation>State (1 = debug)</translation>
    </message>
    <message>
        <source>模块 %1（%2）</source>
        <translation>Module %1 (%2)</translation>
    </message>
    <message>
        <source> · 已暂停，记录照常进行</source>
        <translation> · paused, recording goes on</translation>
    </message>
    <message>
        <source>尚无记录</source>
        <translation>Nothing recorded yet</translation>
    </message>
    <message>
        <source>趋势图 - %1</source>
        <translation>Trend - %1</translation>
    </message>
    <message>
        <source>%1 · 记录自 %2</source>
        <translation>%1 · recording since %2</translation>
    </message>
    <message numerus="yes">
        <source> · 最早的 %n 次读取已舍去</source>
        <translation>
            <numerusform> · the oldest read dropped</numerusform>
            <numerusform> · the oldest %n reads dropped</numerusform>
        </translation>
    </message>
    <message>
        <source> · 占用 %1 MB</source>
        <translation> · %1 MB in use</translation>
    </message>
    <message>
        <source>趋势图 · 尚无记录</source>
        <translation>Trend · nothing recorded yet</translation>
    </message>
    <message>
        <source>趋势图 · %1 · %2 至 %3</source>
        <translation>Trend · %1 · %2 to %3</translation>
    </message>
    <message>
        <source>无法写入 %1：图片未能生成</source>
        <translation>Cannot write %1: the picture could not be made</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>Saved %1</translation>
    </message>
    <message>
        <source>导出显示的时间段</source>
        <translation>Export the Span Shown</translation>
    </message>
    <message>
        <source>导出全部记录</source>
        <translation>Export Everything</translation>
    </message>
    <message>
        <source>CSV 表格 (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>已导出 %1</source>
        <translation>Exported %1</translation>
    </message>
    <message>
        <source> 模块 </source>
        <translation> Module </translation>
    </message>
</context>
<context>
    <name>ValueChart</name>
    <message>
        <source>在“显示的行”中勾选定时器或计数器，这里画出它们的当前值。</source>
        <translation>Tick timers or counters under Rows to chart their values here.</translation>
    </message>
</context>
<context>
    <name>WholeFileSave</name>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：不是普通文件</source>
        <translation>Cannot write %1: not a regular file</translation>
    </message>
</context>
<context>
    <name>WideScanDialog</name>
    <message>
        <source>全面扫描</source>
        <translation>Wide Scan</translation>
    </message>
    <message>
        <source>地址范围</source>
        <translation>Addresses</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>Framing</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Rates</translation>
    </message>
    <message>
        <source>开始扫描</source>
        <translation>Start Scan</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>起始地址不能大于结束地址</source>
        <translation>The first address cannot be above the last</translation>
    </message>
    <message>
        <source>请至少选择一种帧格式和一种波特率</source>
        <translation>Choose at least one framing and one rate</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 次探测，约需 %1
波特率顺序：%2</source>
        <translation>
            <numerusform>%n probe, about %1
Rates in order: %2</numerusform>
            <numerusform>%n probes, about %1
Rates in order: %2</numerusform>
        </translation>
    </message>
</context>
</TS>
